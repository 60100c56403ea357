// The status window makes sure the history log's three indexes exist before a status change.
#include "myboard/MyTexts.h"
#include "myboard/Tdm1.h"
#include "myboard/TfrmMainMenu.h"
#include "shared/BoardTables.h"
#include "shared/LogIndexRepair.h"
#include "widgets/BusyCursor.h"

#include <QCoreApplication>
#include <QLabel>
#include <memory>

namespace tarnbeck::my {

using namespace board;

namespace {

LogIndexRepair repairFor(Tdm1& dm, QLabel& pnlShowName)
{
    // The name panel says what is happening and keeps its 12-point red afterwards.
    auto name = std::make_shared<QString>();
    auto started = [&pnlShowName, name] {
        BusyCursor::show();
        QFont repairing = pnlShowName.font();
        repairing.setPointSize(12);
        pnlShowName.setFont(repairing);
        pnlShowName.setStyleSheet(QStringLiteral("color: red"));
        *name = pnlShowName.text();
        pnlShowName.setText(RepairingIndexes);
        QCoreApplication::processEvents();
    };
    // Afterwards the name as stored now: the receptionist may have renamed the person meanwhile.
    auto finished = [&pnlShowName, &roster = dm.mainTblInOut1, name] {
        BusyCursor::restoreNormal();
        try {
            if (roster.isOpen() && roster.hasCurrent()) {
                roster.refresh();
                *name = roster.text(field::EmpName);
            }
        } catch (const std::exception&) {
            // the name read before the repair stays
        }
        pnlShowName.setText(*name);
    };
    return LogIndexRepair(dm.mainTblEventLog1, dm.TdbDatabase1.folder(), {}, {started, &BusyCursor::show, finished});
}

} // namespace

void TfrmMainMenu::CheckIndexes()
{
    repairFor(m_dm, *m_pnlShowName).CheckIndexes();
}

void TfrmMainMenu::Fix3indexes()
{
    repairFor(m_dm, *m_pnlShowName).Fix3Indexes();
}

} // namespace tarnbeck::my
