// The status window makes sure the history log's three indexes exist before a status change.
#include "engine/FileNames.h"
#include "myboard/MyTexts.h"
#include "myboard/Tdm1.h"
#include "myboard/TfrmMainMenu.h"
#include "shared/BoardTables.h"
#include "widgets/BusyCursor.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>

namespace tarnbeck::my {

using namespace board;

namespace {

struct LogIndex
{
    QString file;
    QString field;
};

const LogIndex LogIndexes[] = {{LogonIndex, field::Logon}, {OutIndex, field::Time_Out}, {InIndex, field::Time_In}};

} // namespace

void TfrmMainMenu::CheckIndexes()
{
    const QString& folder = m_dm.TdbDatabase1.folder();
    for (const LogIndex& index : LogIndexes) {
        if (!FileNames::exists(folder, index.file)) {
            Fix3indexes();
            return;
        }
    }
}

void TfrmMainMenu::Fix3indexes()
{
    BusyCursor::show();
    const QString name = m_pnlShowName->text();
    QFont repairing = m_pnlShowName->font();
    repairing.setPointSize(12);
    m_pnlShowName->setFont(repairing);
    m_pnlShowName->setStyleSheet(QStringLiteral("color: red"));
    m_pnlShowName->setText(RepairingIndexes);
    QCoreApplication::processEvents();
    const QString& folder = m_dm.TdbDatabase1.folder();
    Table& log = m_dm.mainTblEventLog1;
    try {
        for (const LogIndex& index : LogIndexes) {
            if (FileNames::exists(folder, index.file)) {
                QFile::remove(FileNames::resolve(folder, index.file));
            }
        }
        for (const LogIndex& index : LogIndexes) {
            BusyCursor::show();
            if (!FileNames::exists(folder, index.file)) {
                log.addIndex(index.file, index.field);
                log.open();
            }
            log.rebuildIndex(index.file);
        }
    } catch (const std::exception&) {
        // The status change that follows reports its own failure if the log cannot be opened.
    }
    BusyCursor::restoreNormal();
    m_pnlShowName->setText(name);
}

} // namespace tarnbeck::my
