#include "shared/ReadOnlyOffice.h"

#include "engine/EngineError.h"
#include "engine/TableFile.h"
#include "shared/Prompter.h"

#include <QFileInfo>

namespace tarnbeck::ReadOnlyOffice {

namespace {

QString message(const QString& reason, const QString& folder)
{
    return QStringLiteral("You can see the board, but you cannot change it:\r\r%1\r\rEveryone who uses the board "
                          "must be able to write the office folder and its files. Run\r\r        boardsetup --check "
                          "\"%2\"\r\ras yourself to see what you cannot use; whoever looks after the office can add "
                          "you to the folder's group.")
        .arg(reason, folder);
}

QString folderOf(const TableFile& table)
{
    return QFileInfo(table.path()).absolutePath();
}

} // namespace

bool closedToThisPerson(const TableFile& table)
{
    return table.isReadOnly() && !table.isMarkedReadOnly();
}

std::optional<QString> notice(const TableFile& table)
{
    if (!closedToThisPerson(table)) {
        return std::nullopt;
    }
    return message(table.readOnlyReason(), folderOf(table));
}

bool tellIfReadOnly(Prompter& prompter, const TableFile& table)
{
    const std::optional<QString> text = notice(table);
    if (text) {
        prompter.information(*text);
    }
    return text.has_value();
}

std::optional<QString> refusal(const std::exception& failure, const TableFile& table)
{
    const auto* error = dynamic_cast<const EngineError*>(&failure);
    if (error == nullptr || error->kind() != EngineError::Kind::ReadOnly || !closedToThisPerson(table)) {
        return std::nullopt;
    }
    return message(error->message(), folderOf(table));
}

} // namespace tarnbeck::ReadOnlyOffice
