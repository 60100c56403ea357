/*
 * Makes a person's web board link after four checks, each of which can return an empty link with a
 * refusal text: no office web address, a roster file that refuses changes, an empty logon name, or
 * a failure while issuing the secret.
 */
#include "myboard/PhoneLink.h"

#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "myboard/PhoneLinkTexts.h"
#include "shared/BoardTables.h"
#include "shared/ReadOnlyOffice.h"
#include "shared/WebAddress.h"
#include "shared/WebLinks.h"

namespace tarnbeck::my::PhoneLink {

Outcome make(Table& roster, const QString& folder, const QDateTime& now)
{
    const std::optional<QString> address = WebAddress::read(folder);
    if (!address) {
        return {{}, NoWebAddress};
    }
    if (const std::optional<QString> refused = ReadOnlyOffice::refusedChange(roster.file())) {
        return {{}, *refused};
    }
    const QString logon = roster.text(board::field::Logon);
    if (logon.isEmpty()) {
        return {{}, WebLinks::noLogonName(roster.text(board::field::EmpName))};
    }
    try {
        const QString secret = WebLinks::issue(roster.database(), WebLinks::Kind::Person, logon, now);
        return {WebLinks::signInAddress(*address, secret), {}};
    } catch (const std::exception& failure) {
        // A failure caused by the read-only office gets that refusal; any other failure reports
        // PhoneLinkFailed followed by the exception's message.
        if (const std::optional<QString> refused = ReadOnlyOffice::refusal(failure, roster.file())) {
            return {{}, *refused};
        }
        return {{}, PhoneLinkFailed + QString::fromUtf8(failure.what())};
    }
}

} // namespace tarnbeck::my::PhoneLink
