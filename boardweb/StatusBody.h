#pragma once

#include "shared/OwnStatus.h"

#include <QByteArray>
#include <QJsonObject>
#include <variant>

namespace tarnbeck::web {

// A status change as a JSON body: {"status": TITLE, "back": TIME, "date": "YYYY-MM-DD" or "" to
// clear it, "notes": TEXT}, each optional unless `statusRequired`. Anything else is a mistake,
// told by its text.
std::variant<OwnStatus::Change, QString> statusChangeFrom(const QByteArray& body, bool statusRequired);

// A person's row as the pages and programs get it back.
QJsonObject rowAsJson(const OwnStatus::Row& row);

} // namespace tarnbeck::web
