#include "shared/ReadOnlyOffice.h"

#include "engine/EngineError.h"
#include "engine/TableFile.h"
#include "shared/Prompter.h"

#include <QFileInfo>

namespace tarnbeck::ReadOnlyOffice {

namespace {

// Said before a change is tried; a change that was refused says first that nothing was saved.
enum class When
{
    AtStart,
    ChangeRefused
};

QString message(When when, const QString& reason, const QString& folder)
{
    const QString opening = when == When::ChangeRefused ? QStringLiteral("Nothing was changed. ") : QString();
    return opening +
           QStringLiteral("You can see the board, but you cannot change it:\r\r%1\r\rEveryone who uses the board "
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
    return message(When::AtStart, table.readOnlyReason(), folderOf(table));
}

std::optional<QString> refusedChange(const TableFile& table)
{
    if (!closedToThisPerson(table)) {
        return std::nullopt;
    }
    return message(When::ChangeRefused, table.readOnlyReason(), folderOf(table));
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
    return message(When::ChangeRefused, error->message(), folderOf(table));
}

} // namespace tarnbeck::ReadOnlyOffice
