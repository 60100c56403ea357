/*
 * Makes a new office in a folder. It refuses when any table already exists, and checks the lock
 * and index paths against links. Only then does it share the folder with the group, create every
 * table and index, and install the server's status change when the folder is a server office. Last
 * it fills the titles and return-time tables. Nothing is written until the existence and link
 * checks have passed.
 */
#include "shared/OfficeSetup.h"

#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/FolderFiles.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "engine/WriteTransaction.h"
#include "engine/folder/OfficeFolder.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTables.h"
#include "shared/ServerStatusChange.h"

#include <QTime>

namespace tarnbeck::OfficeSetup {

using namespace board;

QStringList defaultReturnTimes()
{
    QStringList times;
    // Half-hour steps from 7:00 to 18:30 give 24 times. The loop ends at 18:30 itself, and the
    // validity test stops it wrapping past midnight.
    for (QTime time(7, 0); time <= QTime(18, 30) && time.isValid(); time = time.addSecs(30 * 60)) {
        // Each time is written on a 12-hour clock with an am/pm mark.
        times << time.toString(QStringLiteral("h:mm ap"));
        if (time == QTime(18, 30)) {
            break;
        }
    }
    // Four fixed choices follow the clock times.
    times << QStringLiteral("Tomorrow") << QStringLiteral("Next Week") << QStringLiteral("Unknown")
          << QStringLiteral("Call In");
    return times;
}

void createOffice(const QString& folder, const QString& group)
{
    Database database(folder);
    database.connect();
    QStringList existing;
    for (const TableDefinition& definition : allDefinitions()) {
        // Every table that already exists is gathered before throwing, so the message names all of
        // them at once.
        if (database.fileExists(definition.fileName)) {
            existing << database.pathOf(definition.fileName);
        }
    }
    if (!existing.isEmpty()) {
        throw EngineError(QStringLiteral("Nothing was created: these tables already exist:\n  %1")
                              .arg(existing.join(QStringLiteral("\n  "))));
    }
    for (const TableDefinition& definition : allDefinitions()) {
        // The lock files and index files are refused as links before shareWithGroup changes
        // anything.
        FolderFiles::refuseLink(database.pathOf(OfficeTable::lockFileNameOf(definition.fileName)));
    }
    for (const IndexDefinition& index : allIndexes()) {
        FolderFiles::refuseLink(database.pathOf(index.fileName));
    }
    OfficeFolder::shareWithGroup(folder, group);
    for (const TableDefinition& definition : allDefinitions()) {
        database.createTable(definition);
    }
    for (const IndexDefinition& index : allIndexes()) {
        database.addIndex(index.table, index.fileName, index.field);
    }
    if (const std::optional<ServerOffice> server = ServerOffice::of(folder)) {
        ServerStatusChange::install(*server);
    }

    Table choices(database, ChoicesTable);
    choices.open();
    {
        // The titles go in one transaction, committed only after every post. An exception skips
        // the commit.
        WriteTransaction transaction(choices.file());
        const QStringList titles = builtInTitles();
        for (int i = 0; i < titles.size(); ++i) {
            choices.append();
            // Event numbers count from 1 in the order of builtInTitles.
            choices.setValue(field::EventNumber, i + 1);
            choices.setValue(field::EventName, titles.at(i));
            choices.post();
        }
        transaction.commit();
    }

    Table backAt(database, BackAtTable);
    backAt.open();
    // The return times go in their own transaction, in the order defaultReturnTimes gives them.
    WriteTransaction transaction(backAt.file());
    for (const QString& time : defaultReturnTimes()) {
        backAt.append();
        backAt.setValue(field::ReturnTime, time);
        backAt.post();
    }
    transaction.commit();
}

} // namespace tarnbeck::OfficeSetup
