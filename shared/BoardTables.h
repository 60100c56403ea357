#pragma once

#include "engine/FieldDef.h"
#include "engine/OfficeTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// The tables of an office folder, their fields, their index files and the marker files.
namespace tarnbeck::board {

inline const QString InOutTable = QStringLiteral("InOut.dat");
inline const QString EventLogTable = QStringLiteral("EventLog.dat");
inline const QString ChoicesTable = QStringLiteral("Choices.dat");
inline const QString BackAtTable = QStringLiteral("BackAt.dat");

inline const QString NamesIndex = QStringLiteral("Namesidx.ind");
inline const QString RecNoIndex = QStringLiteral("EventLog.inr");
inline const QString PersonIndex = QStringLiteral("EventLog.id");
inline const QString LogonIndex = QStringLiteral("Logonidx.ind");
inline const QString OutIndex = QStringLiteral("Outidx.ind");
inline const QString InIndex = QStringLiteral("Inidx.ind");

// While either lies in the folder, a repair or update of the installation is under way.
inline const QString RosterRepairMarker = QStringLiteral("InOut1.dat");
inline const QString LogRepairMarker = QStringLiteral("EventLog1.dat");

namespace field {
inline const QString EmpName = QStringLiteral("EmpName");
inline const QString Logon = QStringLiteral("Logon");
inline const QString Situation = QStringLiteral("Situation");
inline const QString Back_At = QStringLiteral("Back_At");
inline const QString Job_Site = QStringLiteral("Job_Site");
inline const QString AM_PM = QStringLiteral("AM_PM");
inline const QString Return_Date = QStringLiteral("Return_Date");
inline const QString Cell_Phone = QStringLiteral("Cell_Phone");
inline const QString Time_Out = QStringLiteral("Time_Out");
inline const QString Time_In = QStringLiteral("Time_In");
inline const QString TheRecNo = QStringLiteral("TheRecNo");
inline const QString EventNumber = QStringLiteral("EventNumber");
inline const QString EventName = QStringLiteral("EventName");
inline const QString ReturnTime = QStringLiteral("ReturnTime");
} // namespace field

// The roster: one row per person; a second row with an already stored non-empty Logon is refused.
TableDefinition inOutDefinition();
// The history log: one row per absence; a person (matched by name exactly) has at most one open
// absence (no time in), a rule that a server's table keeps.
TableDefinition eventLogDefinition();
// The event titles: nine rows; a tenth is refused.
TableDefinition choicesDefinition();
// The return times offered in the back-at list.
TableDefinition backAtDefinition();

// Every table an office declares, with its indexes and side files, in the order in which the
// upgrade asks whether each is open: the roster, the return times, the history log, the event
// titles, then the tables made on first use (the web board's links). A table declared here is
// made with a new office (or on first use), refused as an export's target, checked by
// "boardctl check" and "boardsetup --check", moved to a server and guarded by the upgrade.
const QList<OfficeTable>& officeTables();
// The declared table whose file name equals `fileName` ignoring case; nullptr when none does.
const OfficeTable* officeTable(const QString& fileName);
// The marker files of a repair (each a table set aside, with the side files of a table).
QStringList repairMarkers();
// The tables a repair or an update sets aside for the repair utility to copy back (the repair
// markers among them), and the index files an update leaves for it to delete.
QStringList setAsideTables();
QStringList setAsideIndexes();
// Every name that an office's programs and its engine use in an office folder: each declared
// table's file, side files and index files, each set-aside table with its side files and the
// set-aside indexes, the server file and the office's web address. (The presence files, named by
// computer and process, are told by OfficePresence::isPresenceFile.)
QStringList officeFileNames();

// The definitions of the tables every office has (made when the office is), in declared order.
QList<TableDefinition> allDefinitions();

struct IndexDefinition
{
    QString fileName;
    QString table;
    QString field;
};
// The indexes of the tables every office has.
QList<IndexDefinition> allIndexes();

inline constexpr int EventCount = 9;

// The nine event titles of a new office, which are also the menus' captions until Choices.dat is read.
QStringList builtInTitles();

} // namespace tarnbeck::board
