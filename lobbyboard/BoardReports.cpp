/*
 * Builds the two printed board reports as BandedReport descriptions: a landscape quick list of the
 * roster and a portrait list of history rows. Each report fills a page header, a column header
 * band and detail rows, all measured in millimetres. The column titles are laid out from the
 * detail columns and from the vertical rules between them. Rows are not copied in: the report
 * holds a function that walks the given Table each time it is called, so that table must outlive
 * the report.
 */
#include "lobbyboard/BoardReports.h"

#include "engine/Table.h"
#include "lobbyboard/LogsTexts.h"
#include "shared/BoardTables.h"
#include "shared/DateTexts.h"

#include <QPainter>

namespace tarnbeck::BoardReports {

namespace {

using namespace board;

// Short names for the two alignments the column layout tests against.
constexpr Qt::Alignment Left = Qt::AlignLeft;
constexpr Qt::Alignment Centred = Qt::AlignHCenter;

// The width between the margins of a US Letter page.
constexpr double PortraitWidthMm = 215.9 - 2 * 12.7;
// The width between the margins when the page is turned sideways, used for the quick list.
constexpr double LandscapeWidthMm = 279.4 - 2 * 12.7;

} // namespace

// Draws a 64×64 picture on a transparent background: a rounded, outlined frame with four bars
// inside, alternating grey and cyan. The bars start at y 12, 23, 34 and 45, each 8 high, so all of
// them fit inside the 56-pixel frame.
QImage boardPicture()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 3));
    painter.setBrush(QColor(250, 250, 240));
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 6, 6);
    const QColor rows[] = {QColor(192, 192, 192), QColor(0, 255, 255), QColor(192, 192, 192), QColor(0, 255, 255)};
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(rows[i]);
        painter.drawRect(QRectF(12, 12 + i * 11, 40, 8));
    }
    return image;
}

namespace {

// Seven texts in the order of the quick list's seven columns, with the return date shown as a
// short date.
QStringList quickListRow(const Record& person)
{
    return {person.text(field::EmpName), person.text(field::Situation),
            person.text(field::Back_At), DateTexts::shortDate(person.value(field::Return_Date).toDate()),
            person.text(field::AM_PM),   person.text(field::Cell_Phone),
            person.text(field::Job_Site)};
}

// Five texts matching the history columns; the Logon field fills the column titled "Employee".
QStringList historyRow(const Record& row)
{
    return {row.text(field::Logon), row.text(field::Situation),
            DateTexts::dateTime(row.value(field::Time_Out).toDateTime()),
            DateTexts::dateTime(row.value(field::Time_In).toDateTime()), row.text(field::Job_Site)};
}

// The titles of the column header band: each over its column, with the room between the rules
// on either side of it.
QList<BandText> columnTitles(const QStringList& titles, const QList<DetailColumn>& columns, const QList<double>& rules,
                             double startMm, double endMm, double topMm, double heightMm)
{
    QList<BandText> texts;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const DetailColumn& column = columns.at(i);
        // A left-aligned title starts at its column's own left edge, and any other title starts at
        // the rule before it, or at startMm for the first column. In the quick list, "Status"
        // (centred) runs from rule 45.8 to rule 78.8, while "Comments" (left) runs from 188.6 to
        // endMm 241.6 because no rule follows the last column. The titles need one entry per
        // column.
        const double from = column.alignment == Left ? column.leftMm : (i == 0 ? startMm : rules.at(i - 1));
        const double to = i < rules.size() ? rules.at(i) : endMm;
        texts << BandText{titles.at(i), QRectF(from, topMm, to - from, heightMm), column.alignment, 10, true};
    }
    return texts;
}

// Rows streamed from a handle, each made into its texts.
template <typename MakeRow>
std::function<void(const std::function<void(const QStringList&)>&)> rowsOf(Table& table, MakeRow makeRow)
{
    // Captures the table by reference and re-reads it through forEachRow on every call, so a
    // second printing pass sees the table as it is by then.
    return [&table, makeRow](const std::function<void(const QStringList&)>& row) {
        table.forEachRow([&](const Record& record) { row(makeRow(record)); });
    };
}

} // namespace

BandedReport quickList(Table& roster, const QDate& today)
{
    BandedReport report;
    report.title = lobby::logs::QuickListTitle;
    report.orientation = QPageLayout::Landscape;

    // The picture sits at the top left, and the title and today's date are centred across the full
    // landscape width.
    report.pageHeader.heightMm = 22;
    report.pageHeader.pictures = {{boardPicture(), QRectF(2, 1, 16, 16)}};
    report.pageHeader.texts = {
        {lobby::logs::QuickListTitle, QRectF(0, 2, LandscapeWidthMm, 8), Centred, 14, true},
        {DateTexts::shortDate(today), QRectF(0, 11, LandscapeWidthMm, 6), Centred, 10, false},
    };

    const QList<DetailColumn> columns = {
        {14.3, 29.6, Left, 10},     {47.6, 29.9, Centred, 10},  {81.2, 13.5, Centred, 10}, {100.3, 19.3, Centred, 10},
        {123.8, 23.3, Centred, 10}, {150.3, 34.7, Centred, 10}, {188.6, 50.5, Left, 10},
    };
    const QStringList titles = {QStringLiteral("Employee"),    QStringLiteral("Status"),     QStringLiteral("Back At"),
                                QStringLiteral("Return Date"), QStringLiteral("Department"), QStringLiteral("Contact"),
                                QStringLiteral("Comments")};
    const QList<double> rules = {45.8, 78.8, 96.0, 122.0, 148.2, 186.5};
    report.columnHeader.heightMm = 10.6;
    report.columnHeader.texts = columnTitles(titles, columns, rules, 13.2, 241.6, 3, 6);
    // A rule under the titles at 10.2 mm, inside the 10.6 mm band.
    report.columnHeader.rules = {{13.2, 241.6, 10.2}};

    report.detailHeightMm = 6.6;
    report.columns = columns;
    report.detailVerticalRulesMm = rules;
    // A rule at 6.6 mm closes off each detail row, which is the row's full height.
    report.detailRules = {{13.2, 241.6, 6.6}};
    report.rows = rowsOf(roster, &quickListRow);
    return report;
}

BandedReport historyLogs(Table& log, const QDate& today)
{
    BandedReport report;
    report.title = lobby::logs::LogsReportTitle;
    report.orientation = QPageLayout::Portrait;

    // The "report date" label is right-aligned to end 1 mm before the page's middle, and the date
    // starts 1 mm after it.
    const double middle = PortraitWidthMm / 2;
    report.pageHeader.heightMm = 23.5;
    report.pageHeader.texts = {
        {lobby::logs::LogsReportTitle, QRectF(0, 3, PortraitWidthMm, 7), Centred, 12, true},
        {lobby::logs::ReportDate, QRectF(0, 12, middle - 1, 6), Qt::AlignRight, 10, true},
        {DateTexts::shortDate(today), QRectF(middle + 1, 12, middle - 1, 6), Left, 10, true},
    };

    const QList<DetailColumn> columns = {
        {2.1, 38.4, Left, 9},      {42.9, 28.0, Centred, 9}, {73.8, 31.8, Centred, 9},
        {108.2, 32.8, Centred, 9}, {143.9, 45.2, Left, 8},
    };
    const QStringList titles = {QStringLiteral("Employee"), QStringLiteral("Status"), QStringLiteral("Time Out"),
                                QStringLiteral("Time In"), QStringLiteral("Comments")};
    const QList<double> rules = {41.0, 72.0, 106.4, 142.1};
    // Only the titles are centred; the detail rows keep their own alignments, so employee names
    // and comments stay left-aligned. With every title centred, the first title spans 0 to 41.0
    // and the last spans 142.1 to the page width.
    QList<DetailColumn> centredTitles = columns; // every title centred over its column
    for (DetailColumn& column : centredTitles) {
        column.alignment = Centred;
    }
    report.columnHeader.heightMm = 13.2;
    report.columnHeader.texts = columnTitles(titles, centredTitles, rules, 0, PortraitWidthMm, 5, 7);
    report.columnHeader.rules = {{0, PortraitWidthMm, 12.8}};

    report.detailHeightMm = 6.3;
    report.columns = columns;
    report.detailVerticalRulesMm = rules;
    report.detailRules = {{0, PortraitWidthMm, 6.3}};
    report.rows = rowsOf(log, &historyRow);
    return report;
}

} // namespace tarnbeck::BoardReports
