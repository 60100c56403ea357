/*
 * Builds two one-column printed guide pages as BandedReport descriptions. Each body line is a row
 * with one text per column, where the column is chosen by the line's kind. Only that column gets
 * the text and the others stay empty, so the layout set in bodyColumns gives each kind its own
 * font, indent and colour. Placeholders in the fixed texts are filled in when the rows are built.
 */
#include "lobbyboard/GuidePages.h"

#include "lobbyboard/BoardReports.h"
#include "shared/BoardTexts.h"
#include "shared/DateTexts.h"

namespace tarnbeck::GuidePages {

namespace {

constexpr double WidthMm = 215.9 - 2 * 12.7;
const QColor purple(128, 0, 128);
const QColor navy(0, 0, 128);

// These values are indexes into page.columns, so their order must match the four columns set in
// bodyColumns.
enum Column
{
    Heading,
    Step,
    SubStep,
    FramedHeading,
};

// One line of a guide's body: a heading, a numbered step or a lettered sub-step.
struct Line
{
    Column column;
    const char* text;
};

// The body as detail rows: each line's text in its own column, the others empty.
void bodyColumns(BandedReport& page, const QColor& headingColor)
{
    page.detailHeightMm = 6.5;
    // The fourth column matches the first but sets its last flag, which is used for framed
    // headings.
    page.columns = {
        {0, WidthMm, Qt::AlignHCenter, 12, true, headingColor},
        {0, WidthMm, Qt::AlignLeft, 10.5, true, Qt::black},
        {9, WidthMm - 9, Qt::AlignLeft, 10, false, Qt::black},
        {0, WidthMm, Qt::AlignHCenter, 12, true, headingColor, true},
    };
}

void bodyRows(BandedReport& page, QList<QStringList> rows)
{
    // The rows are moved into the function, so the page owns its texts and can be printed any
    // number of times.
    page.rows = [rows = std::move(rows)](const std::function<void(const QStringList&)>& row) {
        for (const QStringList& texts : rows) {
            row(texts);
        }
    };
}

QStringList rowOf(Column column, const QString& text)
{
    // The list has column + 1 entries. For example, SubStep (2) gives three entries, with the text
    // in the third and the first two empty.
    QStringList texts(int(column) + 1);
    texts[int(column)] = text;
    return texts;
}

// A thick and a thin line across the page under a header.
QList<BandRule> doubleRule(double yMm)
{
    // Three rules 0.3 mm apart make the thick line, and a fourth 1 mm below the third makes the
    // thin one.
    return {{0, WidthMm, yMm}, {0, WidthMm, yMm + 0.3}, {0, WidthMm, yMm + 0.6}, {0, WidthMm, yMm + 1.6}};
}

const Line howToLines[] = {
    {Heading, "Change Program Location  or  Move In/Out Program To New Server"},
    {Step, "1.  Copy the office folder to its new location."},
    {SubStep, "a)  First close every Tarnbeck program on every computer, so that no table is caught half-written."},
    {SubStep, "b)  Leave out the \"live\" lock files: every file whose name ends in  \".net\"  or  \".mov\"."},
    {SubStep, "c)  Delete any such file that was copied all the same."},
    {Step, "2.  Bring the programs to their newest version."},
    {SubStep, "a)  Install the newest Tarnbeck package:  %1"},
    {SubStep, "b)  Each person then runs   boardsetup --check NEWFOLDER   to see that they can use the folder."},
    {Step, "3.  Make new launchers for everyone, pointing to the new location."},
    {SubStep, "a)  Receptionists (no more than 4) use the receptionist's board (lobbyboard) in the office folder."},
    {SubStep, "b)  Everyone else uses  \"My Status\"  (myboard).   boardsetup --launchers NEWFOLDER   writes both"},
    {SubStep, "     launchers for the person who runs it;  adding  --autostart  also enables the \"Reminder\"."},
    {Step, "4.  If the \"Reminder\" was enabled, remove the old one."},
    {SubStep, "a)  Each person deletes  tarnbeck-boardnudge-*.desktop  from the folder  ~/.config/autostart"},
    {SubStep, "b)  (or turns it off in the desktop's list of programs started at log-on)."},
    {Step, "5.  To install the new \"Reminder\" (optional):"},
    {SubStep, "a)  Each person runs   boardsetup --launchers --autostart NEWFOLDER   once."},
    {Step, "6.  Remove the old program folder."},
    {SubStep, "a)  Delete the old office folder and everyone's old launchers in  ~/.local/share/applications"},
};

const Line fixLines[] = {
    {FramedHeading, "Problems Can Be Caused By"},
    {Step, "1.  People leaving their program running when they leave the office and the network goes down."},
    {SubStep, "Close the board and  \"My Status\"  before leaving; a program left open keeps its tables open."},
    {Step, "2.  System updates that restart the computer while a Tarnbeck program is still open."},
    {SubStep, "Close every Tarnbeck program before an update restarts the computer."},
    {Step, "3.  Antivirus or file-synchronisation programs that scan or lock the office folder."},
    {SubStep, "Either can make a Tarnbeck program freeze or lock up:  add the office folder to the"},
    {SubStep, "program's exclusion list (antivirus) or leave it out of the synchronised folders."},
    {Heading, ""},
    {FramedHeading, "To Quickly Fix Your Program Please %3 :"},
    {Heading, "%2"},
};

// Where the newest package comes from: the maker's download page, else how the package is installed.
QString downloadPage()
{
    // The page address is used when a maker address exists, and the install command otherwise.
    return board::hasMakerAddress() ? board::makerAddress() + QStringLiteral("/download")
                                    : QStringLiteral("sudo apt-get install ./tarnbeck_*.deb");
}

QList<QStringList> rowsOf(const Line* begin, const Line* end)
{
    QList<QStringList> rows;
    for (const Line* line = begin; line != end; ++line) {
        // Every line gets all three replacements; a line without a placeholder is left unchanged.
        rows << rowOf(line->column,
                      QString::fromUtf8(line->text)
                          .replace(QLatin1String("%1"), downloadPage())
                          .replace(QLatin1String("%2"), board::repairPage())
                          .replace(QLatin1String("%3"),
                                   board::hasMakerAddress() ? QStringLiteral("Visit") : QStringLiteral("Read")));
    }
    return rows;
}

} // namespace

BandedReport howTo(const QDateTime& printed)
{
    BandedReport page;
    page.title = QStringLiteral("Tarnbeck \"How To\" Page");
    page.pageHeader.heightMm = 30;
    page.pageHeader.pictures = {{BoardReports::boardPicture(), QRectF(2, 1, 14, 14)}};
    page.pageHeader.texts = {
        {QStringLiteral("       Tarnbeck  \"How To\"  Page !"), QRectF(0, 2, WidthMm, 11), Qt::AlignHCenter, 18, true,
         purple},
        {DateTexts::dateTime(printed), QRectF(0, 17, 100, 6), Qt::AlignLeft, 9},
        {QStringLiteral("Page #"), QRectF(WidthMm - 40, 17, 40, 6), Qt::AlignRight, 9, false, Qt::black, true},
    };
    page.pageHeader.rules = doubleRule(25);
    bodyColumns(page, Qt::black);
    // std::begin and std::end cover the whole fixed table, so a line added to the table appears
    // without any other change.
    bodyRows(page, rowsOf(std::begin(howToLines), std::end(howToLines)));
    return page;
}

BandedReport fixMyProgram()
{
    BandedReport page;
    page.title = QStringLiteral("Fix My Program Information");
    page.pageHeader.heightMm = 30;
    page.pageHeader.pictures = {{BoardReports::boardPicture(), QRectF(2, 1, 14, 14)}};
    page.pageHeader.texts = {
        {QStringLiteral("Fix My Program Information !"), QRectF(0, 2, WidthMm, 11), Qt::AlignHCenter, 18, true, navy},
        {QStringLiteral("Please Print & Save"), QRectF(0, 15, WidthMm, 7), Qt::AlignHCenter, 11, true},
    };
    page.pageHeader.rules = doubleRule(25);
    // The headings of this page are navy, matching its title.
    bodyColumns(page, navy);
    bodyRows(page, rowsOf(std::begin(fixLines), std::end(fixLines)));
    return page;
}

} // namespace tarnbeck::GuidePages
