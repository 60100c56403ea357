#pragma once

#include "engine/Database.h"
#include "engine/Table.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tarnbeck {

class OfficePresence;

class Prompter;

// The upgrade window: after a repair or an update, one button copies the roster and the event
// titles of the set-aside earlier tables into the current ones and deletes the earlier files,
// showing its progress on three bars.
class TfrmUpgrade final : public QWidget
{
    Q_OBJECT
public:
    // `endProgram` ends the program at once (a lock file found, a row that cannot be copied).
    TfrmUpgrade(Prompter& prompter, const QString& folder, std::function<void()> endProgram);
    ~TfrmUpgrade() override;

    void SpeedButton1Click();

    QPushButton* SpeedButton1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QProgressBar* ProgressBar3 = nullptr;
    QProgressBar* ProgressBar4 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image4 = nullptr;

private:
    enum class Copy
    {
        Done,
        TableFailed,
        RowFailed
    };

    bool lockFileFound();
    bool CopyInOut1_ToInOut(const QString& source, bool repairSet);
    bool CopyChoices1_ToChoices();
    bool CopyOldChoices1_ToChoices();
    bool copyTitles(const QString& source, bool repairSet);
    // Opens both tables and copies every source row in one transaction on the destination.
    Copy copyRows(const QString& source, const QString& destination,
                  const std::function<void(Table& from, Table& to)>& copyRow, QProgressBar* progress);
    void DoUpgradeProgramFiles();
    void RemoveOldfiles(const QString& kind);
    void DeleteNewExtraFiles();
    void deleteFile(const QString& name);
    void advance(QProgressBar* bar, int steps);
    void buildWindow();

    Prompter& m_prompter;
    QString m_folder;
    std::function<void()> m_endProgram;
    std::unique_ptr<OfficePresence> m_presence; // declared before the tables: it outlives them
    Database DB1;
    Table tblOrig1;
    Table tblDest1;
};

} // namespace tarnbeck
