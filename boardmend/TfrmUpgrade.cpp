/*
 * Runs the repair / upgrade window, in which one click does the whole job. It first checks that no
 * program can have the office tables open, then copies the roster and the event titles from
 * set-aside tables into the current ones. It then fills the program-file bar, deletes the
 * set-aside files and closes. Two source sets are handled: the roster repair marker with
 * Choices1.dat, followed by the "New" file list, or NewOutIn.dat with NewChoices.dat, followed by
 * the "Old" list. Every copy goes through copyRows, which reuses the one database DB1 and the two
 * table objects by renaming them per call. The office presence is held from the lock check until
 * the files are deleted.
 */
#include "boardmend/TfrmUpgrade.h"

#include "boardmend/MendTexts.h"
#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "engine/OfficePresence.h"
#include "engine/TableFile.h"
#include "engine/WriteTransaction.h"
#include "engine/folder/FolderFileSystem.h"
#include "shared/BoardTables.h"
#include "shared/Prompter.h"
#include "shared/WebLinks.h"
#include "widgets/ScreenFit.h"

#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace tarnbeck {

using namespace board;

namespace {

// The lock files that say a program still has a table open: the oldest version's roster first,
// then those of every declared table.
QStringList lockFiles()
{
    // The NewOutIn.dat lock name is listed first, so it is checked before any declared table. Its
    // warning reads "someone has" rather than "someone still has".
    QStringList names{OfficeTable::lockFileNameOf(QStringLiteral("NewOutIn.dat"))};
    for (const OfficeTable& table : officeTables()) {
        names << table.lockFileName();
    }
    return names;
}

void copyRosterRow(Table& from, Table& to, bool withPhone)
{
    // Each field is read as text and written back, so the destination receives the source's text
    // form of these six fields.
    for (const QString& name :
         {field::EmpName, field::Logon, field::Situation, field::Back_At, field::Job_Site, field::AM_PM}) {
        to.setValue(name, from.text(name));
    }
    const QVariant returnDate = from.value(field::Return_Date);
    // A null or empty-text return date leaves the field unset on the new row instead of writing a
    // converted empty value.
    if (!returnDate.isNull() && !returnDate.toString().isEmpty()) {
        to.setValue(field::Return_Date, returnDate.toDate());
    }
    // The caller sets withPhone only for source rows with exactly 8 fields.
    if (withPhone) {
        to.setValue(field::Cell_Phone, from.text(field::Cell_Phone));
    }
}

// The start button's glyph: a yellow lightning bolt.
QIcon lightningBolt()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Six points outline the bolt inside the 24-pixel square. The path is filled in gold first,
    // then stroked with the darker outline on top.
    QPainterPath bolt;
    bolt.moveTo(14, 1);
    bolt.lineTo(4, 14);
    bolt.lineTo(11, 14);
    bolt.lineTo(8, 23);
    bolt.lineTo(20, 9);
    bolt.lineTo(13, 9);
    bolt.closeSubpath();
    painter.fillPath(bolt, QColor(255, 215, 0));
    painter.setPen(QColor(160, 120, 0));
    painter.drawPath(bolt);
    return QIcon(pixmap);
}

// A done mark: a red tick, 14 x 20, hidden until its step ends.
QLabel* doneMark(QWidget* parent, const char* name)
{
    auto* mark = new QLabel(QStringLiteral("\u2714"), parent);
    mark->setObjectName(QString::fromLatin1(name));
    mark->setFixedSize(14, 20);
    mark->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    mark->hide();
    return mark;
}

QLabel* stepLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    return label;
}

} // namespace

// DB1 is opened on the office folder, and both tables start with no table name. copyRows names
// them per copy. The header declares m_presence before these members, so it is destroyed after
// them.
TfrmUpgrade::TfrmUpgrade(Prompter& prompter, const QString& folder, std::function<void()> endProgram)
    : m_prompter(prompter), m_folder(folder), m_endProgram(std::move(endProgram)), DB1(folder),
      tblOrig1(DB1, QString()), tblDest1(DB1, QString())
{
    buildWindow();
}

TfrmUpgrade::~TfrmUpgrade() = default;

void TfrmUpgrade::advance(QProgressBar* bar, int steps)
{
    // Steps one value at a time and lets paint events through on every 200th step, so 8000 steps
    // repaint 40 times. Qt ignores values beyond the maximum, so extra steps leave a full bar
    // full.
    for (int i = 1; i <= steps; ++i) {
        bar->setValue(bar->value() + 1);
        if (i % 200 == 0) {
            // The window keeps painting its progress; nothing the user does is handled meanwhile.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
}

// Returns true when the repair must stop. In each such case it has already warned and called
// endProgram, so the caller only returns.
bool TfrmUpgrade::lockFileFound()
{
    // The lock files answer only where every computer's locks reach the others.
    if (const FolderFileSystem system = FolderFileSystem::ofFolder(m_folder); system.reach != LockReach::Shared) {
        m_prompter.warning(mend::locksCannotBeSeen(m_folder, system));
        m_endProgram();
        return true;
    }
    // Kept while the repair runs, so that programs started meanwhile on other computers see it.
    m_presence = std::make_unique<OfficePresence>(m_folder, QStringLiteral("boardmend"), true);
    if (!m_presence->locksUnseenReason().isEmpty()) {
        m_prompter.warning(mend::locksCannotBeSeen(m_presence->locksUnseenReason()));
        m_endProgram();
        return true;
    }
    for (const QString& lockFile : lockFiles()) {
        // Each lock name is turned into its .dat table name before asking. The warning then
        // appends the programs whose presence files say the office is open, if there are any.
        if (DB1.isTableOpenAnywhere(FileNames::withExtension(lockFile, QStringLiteral("dat")))) {
            m_prompter.warning(mend::lockFileFound(lockFile) +
                               mend::openOn(OfficePresence::programsIn(m_folder, QDateTime::currentDateTime())));
            m_endProgram();
            return true;
        }
    }
    return false;
}

void TfrmUpgrade::SpeedButton1Click()
{
    if (lockFileFound()) {
        return;
    }
    // copyRows connects again for each copy.
    DB1.disconnect();
    // The repair marker wins: when it and NewOutIn.dat both exist, only the repair set is copied
    // and NewOutIn.dat is left alone.
    if (FileNames::exists(m_folder, RosterRepairMarker)) {
        if (!CopyInOut1_ToInOut(RosterRepairMarker, true)) {
            return;
        }
        // The titles copy is optional. Without Choices1.dat the roster alone is carried over and
        // the sequence goes on.
        if (FileNames::exists(m_folder, QStringLiteral("Choices1.dat")) && !CopyChoices1_ToChoices()) {
            return;
        }
        DoUpgradeProgramFiles();
        // "New" deletes the fixed list in DeleteNewExtraFiles. "Old" below deletes the New*.dat
        // tables and the set-aside indexes.
        RemoveOldfiles(QStringLiteral("New"));
        return;
    }
    if (FileNames::exists(m_folder, QStringLiteral("NewOutIn.dat"))) {
        if (!CopyInOut1_ToInOut(QStringLiteral("NewOutIn.dat"), false)) {
            return;
        }
        // Nothing is copied from NewEventLog.dat: the history starts anew.
        if (FileNames::exists(m_folder, QStringLiteral("NewChoices.dat")) && !CopyOldChoices1_ToChoices()) {
            return;
        }
        DoUpgradeProgramFiles();
        RemoveOldfiles(QStringLiteral("Old"));
        return;
    }
    // With neither source present, only a warning is shown. endProgram is not called, so the
    // window stays open.
    m_prompter.warning(mend::NothingToUpgrade);
}

TfrmUpgrade::Copy TfrmUpgrade::copyRows(const QString& source, const QString& destination,
                                        const std::function<void(Table&, Table&)>& copyRow, QProgressBar* progress)
{
    // Both table objects serve every copy, so each call first points them at its own source and
    // destination.
    tblOrig1.setTableName(source);
    tblDest1.setTableName(destination);
    QString failure;
    Copy result = Copy::Done;
    // Failures in connecting, opening, starting the transaction or emptying the destination land
    // in the outer catch as TableFailed, keeping the error text. Failures while copying rows land
    // in the inner catch as RowFailed, which cancels the pending row and skips the commit.
    try {
        DB1.connect();
        tblOrig1.open();
        tblDest1.open();
        // The whole copy is one transaction: a copy that fails leaves the destination as it was.
        WriteTransaction transaction(tblDest1.file());
        // Emptying first means the destination ends with exactly the source's rows: for example,
        // 120 source rows give 120 destination rows whatever it held before.
        tblDest1.emptyTable();
        try {
            tblOrig1.first();
            if (progress != nullptr) {
                progress->setValue(0);
                // The maximum becomes the source row count, so each copied row moves the bar one
                // step. An empty source sets the maximum to 0.
                progress->setMaximum(tblOrig1.recordCount());
            }
            for (; !tblOrig1.eof(); tblOrig1.next()) {
                tblDest1.append();
                copyRow(tblOrig1, tblDest1);
                if (progress != nullptr) {
                    advance(progress, 1);
                }
                tblDest1.post();
            }
            // Reached only after the last row has been posted; an exception in any row skips it.
            transaction.commit();
        } catch (const std::exception&) {
            tblDest1.cancel();
            result = Copy::RowFailed;
        }
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
        result = Copy::TableFailed;
    }
    // Both tables are closed on every outcome, including when opening one of them threw.
    tblOrig1.close();
    tblDest1.close();
    // Only table-level failures show the raw error here. RowFailed is left to the caller, which
    // shows its own text and ends the program.
    if (result == Copy::TableFailed) {
        m_prompter.error(failure);
    }
    return result;
}

bool TfrmUpgrade::CopyInOut1_ToInOut(const QString& source, bool repairSet)
{
    // Who holds each log-on name before the copy: a link stays only with the person it was made for.
    QHash<QString, QString> holdersBefore;
    try {
        holdersBefore = WebLinks::peopleByLogon(DB1);
    } catch (const std::exception&) {
        // no roster to compare with: every person's link ends below
    }
    bool withPhone = false;
    const Copy result = copyRows(
        source, InOutTable,
        [&withPhone](Table& from, Table& to) {
            withPhone = from.fieldCount() == 8;
            copyRosterRow(from, to, withPhone);
        },
        ProgressBar1);
    // A row failure ends the program. A table failure has already shown its error in copyRows and
    // only stops the sequence here.
    if (result == Copy::RowFailed) {
        m_prompter.information(mend::rosterCopyFailed(repairSet));
        m_endProgram();
    }
    if (result != Copy::Done) {
        return false;
    }
    // A log-on name the copied roster no longer holds, or gives to another person, keeps no link.
    try {
        // Compares the new roster with holdersBefore. A failure here only warns, and the copied
        // roster stands.
        WebLinks::revokeChangedHolders(DB1, holdersBefore);
    } catch (const std::exception& error) {
        m_prompter.warning(mend::LinksNotEnded + QString::fromUtf8(error.what()));
    }
    DB1.disconnect();
    // The transfer row's tick appears only after both the roster copy and the link check.
    Image1->show();
    return true;
}

bool TfrmUpgrade::copyTitles(const QString& source, bool repairSet)
{
    const Copy result = copyRows(
        source, ChoicesTable,
        [](Table& from, Table& to) {
            to.setValue(field::EventName, from.text(field::EventName));
            // EventNumber is written as a 64-bit integer converted from the source value.
            to.setValue(field::EventNumber, from.value(field::EventNumber).toLongLong());
        },
        nullptr);
    if (result == Copy::RowFailed) {
        m_prompter.information(mend::titlesCopyFailed(repairSet));
        m_endProgram();
    }
    // TableFailed also gives false, with no box beyond the error copyRows has already shown.
    return result == Copy::Done;
}

bool TfrmUpgrade::CopyChoices1_ToChoices()
{
    return copyTitles(QStringLiteral("Choices1.dat"), true);
}

bool TfrmUpgrade::CopyOldChoices1_ToChoices()
{
    return copyTitles(QStringLiteral("NewChoices.dat"), false);
}

void TfrmUpgrade::DoUpgradeProgramFiles()
{
    // No files are touched in this step: it only runs the 8000-step bar from 0 to full and shows
    // its tick.
    ProgressBar3->setValue(0);
    ProgressBar3->setMaximum(8000);
    advance(ProgressBar3, 8000);
    Image3->show();
}

void TfrmUpgrade::deleteFile(const QString& name)
{
    const QString path = FileNames::resolve(m_folder, name);
    if (QFile::exists(path)) {
        // The result of remove is not checked, so the sequence goes on either way.
        QFile::remove(path); // a file that cannot be deleted is passed over
    }
}

void TfrmUpgrade::DeleteNewExtraFiles()
{
    for (const char* name : {"LOGONIDX1.IND", "INIDX1.IND", "OUTIDX1.IND", "NAMESIDX1.IND", "INOUT1.MMO", "INOUT1.DAT",
                             "EVENTLOG1.DAT", "CHOICES1.DAT", "EVENTLOG1.ID", "EVENTLOG1.INR"}) {
        deleteFile(QString::fromLatin1(name));
    }
    // The bar is not reset first. It fills from its current value to its maximum of 100 and stays
    // there.
    advance(ProgressBar4, 8000); // the bar's maximum stays 100: it simply fills
    Image4->show();
}

void TfrmUpgrade::RemoveOldfiles(const QString& kind)
{
    DB1.disconnect();
    if (kind == QLatin1String("New")) {
        DeleteNewExtraFiles();
    } else {
        ProgressBar4->setValue(0);
        // The three New*.dat tables come first, then whatever setAsideIndexes lists. The bar shows
        // the count handled so far: three names plus two indexes take it through 1 to 5 of 100.
        const QStringList names = QStringList{QStringLiteral("NewOutIn.dat"), QStringLiteral("NewEventLog.dat"),
                                              QStringLiteral("NewChoices.dat")}
                                  << setAsideIndexes();
        for (int i = 0; i < names.size(); ++i) {
            deleteFile(names.at(i));
            ProgressBar4->setValue(i + 1);
        }
        // The remaining steps then push the bar to its maximum.
        advance(ProgressBar4, 8000);
        Image4->show();
    }
    m_presence.reset(); // the work is done: the folder holds nothing of this program any more
    m_prompter.information(mend::Complete);
    // With WA_DeleteOnClose off, close does not delete the object.
    close();
}

void TfrmUpgrade::buildWindow()
{
    setObjectName(QStringLiteral("frmUpgrade"));
    setWindowTitle(mend::WindowCaption);
    // main owns the window as a stack variable, so deleting it on close would destroy it a second
    // time.
    setAttribute(Qt::WA_DeleteOnClose, false);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Screens above 96 logical dots per inch get 770 x 475 instead of 646 x 375 (see the last
    // line).
    const bool highDpi = screen != nullptr && screen->logicalDotsPerInch() > 96;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6); // the start button's text keeps its width on a small screen
    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setFixedSize(75, 75);
    picture->setScaledContents(true);
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(75, 75));
    top->addWidget(picture);
    SpeedButton1 = new QPushButton(lightningBolt(), mend::StartButton, this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmUpgrade::SpeedButton1Click);
    top->addWidget(SpeedButton1, 1);
    layout->addLayout(top);
    layout->addStretch();

    auto* group = new QGroupBox(mend::StatusGroup, this);
    auto* rows = new QGridLayout(group);
    // Each row puts the step label, the tick and the bar in grid columns 0, 1 and 2. The bar and
    // the tick are written into the members through the reference parameters.
    auto addRow = [&](int row, const QString& text, QProgressBar*& bar, const char* barName, int maximum, QLabel*& mark,
                      const char* markName) {
        bar = new QProgressBar(group);
        bar->setObjectName(QString::fromLatin1(barName));
        bar->setRange(0, maximum);
        bar->setValue(0);
        bar->setMinimumWidth(40);
        bar->setMaximumWidth(426); // narrower only where the screen has no more room
        bar->setTextVisible(false);
        mark = doneMark(group, markName);
        rows->addWidget(stepLabel(text, group), row, 0);
        rows->addWidget(mark, row, 1);
        rows->addWidget(bar, row, 2);
    };
    addRow(0, mend::TransferLabel, ProgressBar1, "ProgressBar1", 100, Image1, "Image1");
    // This bar's maximum of 8000 matches the steps DoUpgradeProgramFiles advances. The other two
    // bars use 100.
    addRow(1, mend::ProgramFilesLabel, ProgressBar3, "ProgressBar3", 8000, Image3, "Image3");
    addRow(2, mend::DeletingLabel, ProgressBar4, "ProgressBar4", 100, Image4, "Image4");
    layout->addWidget(group);
    ScreenFit::placeCentred(*this, highDpi ? QSize(770, 475) : QSize(646, 375));
}

} // namespace tarnbeck
