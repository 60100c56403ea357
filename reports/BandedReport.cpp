/*
 * Lays a BandedReport out on paged devices such as printers and PDF writers. render sets the
 * report's page layout on the device and drives a PagePainter, which paints each row handed out by
 * the report's rows function as one detail band. A new page with both header bands starts before
 * the first row and whenever the next detail band would pass the printable height. finish makes
 * sure at least one page exists. Places are kept in millimetres, turned into device units by Scale
 * and measured down from m_top, the running top of the next band.
 */
#include "reports/BandedReport.h"

#include <QFile>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

namespace tarnbeck {

namespace {

// Millimetres to the device's units, from the top left of the margins.
class Scale
{
public:
    // One factor from the horizontal logical DPI serves both axes; at 1200 dpi, for example, one
    // millimetre is about 47.24 units.
    explicit Scale(const QPaintDevice& device) : m_dotsPerMm(device.logicalDpiX() / 25.4) {}
    double operator()(double mm) const { return mm * m_dotsPerMm; }
    QRectF rect(const QRectF& mm, double top) const
    {
        // Only the top gets the band's offset `top`, which is already in device units.
        return {(*this)(mm.left()), (*this)(mm.top()) + top, (*this)(mm.width()), (*this)(mm.height())};
    }

private:
    double m_dotsPerMm;
};

class PagePainter
{
public:
    PagePainter(const BandedReport& report, QPagedPaintDevice& device)
        : m_report(report), m_device(device), m_painter(&device), m_mm(device)
    {
        // The page height is that of the paint rectangle inside the margins, in device units at
        // the vertical DPI.
        m_pageHeight = device.pageLayout().paintRectPixels(device.logicalDpiY()).height();
        QPen pen(Qt::black);
        // Rules are drawn 0.2 mm wide in black; texts and frames set their own pens and restore
        // this one.
        pen.setWidthF(m_mm(0.2));
        m_painter.setPen(pen);
    }

    bool isActive() const { return m_painter.isActive(); }
    int pages() const { return m_pages; }

    void startPage()
    {
        // The painter already opened the first page, so newPage is only called from the second
        // page on.
        if (m_pages > 0) {
            m_device.newPage();
        }
        ++m_pages;
        m_top = 0;
        paintBand(m_report.pageHeader);
        paintBand(m_report.columnHeader);
    }

    void paintRow(const QStringList& texts)
    {
        const double height = m_mm(m_report.detailHeightMm);
        // A row starts a page when none exists yet or when it would pass the bottom: with a page
        // height of 1000 units and m_top at 980, a 50-unit detail band goes to a new page.
        if (m_pages == 0 || m_top + height > m_pageHeight) {
            startPage();
        }
        // Texts beyond the number of columns, and columns beyond the number of texts, are skipped.
        for (qsizetype i = 0; i < m_report.columns.size() && i < texts.size(); ++i) {
            const DetailColumn& column = m_report.columns.at(i);
            // The column's place is given from the detail band's top (y 0); paintText adds m_top.
            const QRectF drawn =
                paintText(texts.at(i), QRectF(column.leftMm, 0, column.widthMm, m_report.detailHeightMm),
                          column.alignment, column.pointSize, column.bold, column.color);
            // An empty text yields an empty rectangle, so it gets no frame.
            if (column.framed && !drawn.isEmpty()) {
                paintFrame(drawn, column.color);
            }
        }
        for (const double x : m_report.detailVerticalRulesMm) {
            m_painter.drawLine(QPointF(m_mm(x), m_top), QPointF(m_mm(x), m_top + height));
        }
        paintRules(m_report.detailRules);
        m_top += height;
    }

    void finish()
    {
        // A report that painted no rows still gets one page with its headers.
        if (m_pages == 0) {
            startPage();
        }
        m_painter.end();
    }

private:
    void paintBand(const Band& band)
    {
        for (const BandPicture& picture : band.pictures) {
            m_painter.drawImage(m_mm.rect(picture.placeMm, m_top), picture.image);
        }
        for (const BandText& text : band.texts) {
            // Every '#' becomes the page number; m_pages is counted up before the headers are
            // painted, so "Page #" reads "Page 3" on the third page.
            const QString shown =
                text.pageNumber ? QString(text.text).replace(QLatin1Char('#'), QString::number(m_pages)) : text.text;
            paintText(shown, text.placeMm, text.alignment, text.pointSize, text.bold, text.color);
        }
        paintRules(band.rules);
        // The band's full height is added whether or not anything was drawn in it.
        m_top += m_mm(band.heightMm);
    }

    void paintRules(const QList<BandRule>& rules)
    {
        for (const BandRule& rule : rules) {
            const double y = m_top + m_mm(rule.yMm);
            m_painter.drawLine(QPointF(m_mm(rule.fromMm), y), QPointF(m_mm(rule.toMm), y));
        }
    }

    // A frame a little way round a text, inside the detail band.
    void paintFrame(const QRectF& text, const QColor& color)
    {
        // The rule pen is saved here and restored after the frame, so later rules keep their width
        // and colour.
        const QPen rulePen = m_painter.pen();
        QPen pen(color);
        pen.setWidthF(m_mm(0.35));
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        const QRectF band(text.left(), m_top, text.width(), m_mm(m_report.detailHeightMm));
        // The frame is the text's rectangle grown by 2 mm sideways and 0.6 mm up and down, clipped
        // to the detail band with 0.2 mm kept free at its top and bottom, so it stays inside its
        // own row.
        m_painter.drawRect(text.adjusted(-m_mm(2), -m_mm(0.6), m_mm(2), m_mm(0.6))
                               .intersected(band.adjusted(-m_mm(2), m_mm(0.2), m_mm(2), -m_mm(0.2))));
        m_painter.setPen(rulePen);
    }

    // Where the text was drawn, in device units; empty when there was nothing to draw.
    QRectF paintText(const QString& text, const QRectF& placeMm, Qt::Alignment alignment, double pointSize, bool bold,
                     const QColor& color)
    {
        if (text.isEmpty()) {
            return {};
        }
        const QPen rulePen = m_painter.pen();
        m_painter.setPen(color);
        QFont font(m_report.fontFamily);
        font.setPointSizeF(pointSize);
        font.setBold(bold);
        const QRectF place = m_mm.rect(placeMm, m_top);
        m_painter.setFont(font);
        QRectF drawn;
        // The text is centred vertically on a single line, and firstLine has already cut it to the
        // place's width, so nothing wraps or spills.
        m_painter.drawText(place, int(alignment | Qt::AlignVCenter | Qt::TextSingleLine),
                           BandedReport::firstLine(text, font, place.width(), &m_device), &drawn);
        m_painter.setPen(rulePen);
        return drawn;
    }

    const BandedReport& m_report;
    QPagedPaintDevice& m_device;
    QPainter m_painter;
    Scale m_mm;
    double m_pageHeight = 0;
    double m_top = 0;
    int m_pages = 0;
};

} // namespace

QPageLayout BandedReport::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::Letter), orientation, QMarginsF(marginMm, marginMm, marginMm, marginMm),
                       QPageLayout::Millimeter);
}

QString BandedReport::firstLine(const QString& text, const QFont& font, double width, QPaintDevice* device)
{
    QString oneLine = text;
    // Line breaks become spaces so that the whole text is measured as one line.
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    QTextLayout layout(oneLine, font, device);
    QTextOption option;
    // Wrapping anywhere lets a single word that is too wide be cut inside the word, instead of
    // being kept whole past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Without a line there is nothing to show, so an empty string is returned.
    if (!line.isValid()) {
        layout.endLayout();
        return {};
    }
    line.setLineWidth(width);
    const int length = line.textLength();
    layout.endLayout();
    // The text is cut at the length the first wrapped line holds, and trimmed so that no space is
    // left at the cut.
    return oneLine.left(length).trimmed();
}

int BandedReport::render(QPagedPaintDevice& device) const
{
    device.setPageLayout(pageLayout());
    PagePainter pages(*this, device);
    if (!pages.isActive()) {
        // When the painter could not begin on the device, nothing is painted and no pages are
        // reported.
        return 0;
    }
    // Without a rows function, only the single page of headers is made.
    if (rows) {
        rows([&pages](const QStringList& texts) { pages.paintRow(texts); });
    }
    pages.finish();
    return pages.pages();
}

bool BandedReport::savePdf(const QString& fileName) const
{
    QPdfWriter writer(fileName);
    writer.setTitle(title);
    writer.setCreator(title);
    // The save counts as done only when at least one page was painted and the file then exists.
    const bool painted = render(writer) > 0;
    return painted && QFile::exists(fileName);
}

} // namespace tarnbeck
