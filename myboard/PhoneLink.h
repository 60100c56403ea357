#pragma once

#include <QDateTime>
#include <QString>

namespace tarnbeck {

class Table;

namespace my {

// A person's own link to the office's web board, made from their status window: a new link for
// the person on the roster's current row (their own), ending the one they had, pointing at the
// address the administrator set for the office.
namespace PhoneLink {

struct Outcome
{
    QString link;    // the address with its secret, for this person's eyes only; empty when refused
    QString refusal; // why no link was made: the text of an information box
};

// Makes the link of the person on `roster`'s current row, whose folder is `folder`.
Outcome make(Table& roster, const QString& folder, const QDateTime& now);

} // namespace PhoneLink
} // namespace my
} // namespace tarnbeck
