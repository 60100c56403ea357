#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace tarnbeck {

// A text in a band, its place in millimetres from the band's top and the left margin. It stays on
// one line: what would need a second line is cut off.
struct BandText
{
    QString text;
    QRectF placeMm;
    Qt::Alignment alignment = Qt::AlignLeft;
    double pointSize = 10;
    bool bold = false;
    QColor color = Qt::black;
    bool pageNumber = false; // a '#' in the text stands for the page's number
};

struct BandPicture
{
    QImage image;
    QRectF placeMm;
};

// A horizontal rule from `fromMm` to `toMm` at `yMm` below the band's top.
struct BandRule
{
    double fromMm = 0;
    double toMm = 0;
    double yMm = 0;
};

struct Band
{
    double heightMm = 0;
    QList<BandText> texts;
    QList<BandPicture> pictures;
    QList<BandRule> rules;
};

// One column of the detail band: where a row's text for it stands and how it is set.
struct DetailColumn
{
    double leftMm = 0;
    double widthMm = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    double pointSize = 10;
    bool bold = false;
    QColor color = Qt::black;
    bool framed = false; // a text in this column stands in a frame of its colour
};

// A banded report on US Letter: each page starts with the page header band and the column header
// band, then one detail band per row until the page is full. A report without rows is still one
// page with its headers. There are no totals or groups; a header text can carry the page number.
class BandedReport
{
public:
    // The report's name: the preview window's caption and the document title.
    QString title;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginMm = 12.7;
    QString fontFamily = QStringLiteral("Liberation Sans"); // metric-compatible with Arial

    Band pageHeader;
    Band columnHeader;
    double detailHeightMm = 6;
    QList<DetailColumn> columns;
    QList<double> detailVerticalRulesMm; // each from the top to the bottom of the detail band
    QList<BandRule> detailRules;

    // Hands each row, one text per column, to `row` in the report's order. It is called again for
    // every rendering, so the rows are read while they are printed, never held all at once.
    std::function<void(const std::function<void(const QStringList&)>& row)> rows;

    QPageLayout pageLayout() const;
    // Paints every page onto a printer or a PDF writer; returns how many pages it made.
    int render(QPagedPaintDevice& device) const;
    // Writes the report as a PDF file; false when the file cannot be written.
    bool savePdf(const QString& fileName) const;

    // The part of `text` that fits on one line of `width` device units, cut where a wrapped line
    // would end.
    static QString firstLine(const QString& text, const QFont& font, double width, QPaintDevice* device);
};

} // namespace tarnbeck
