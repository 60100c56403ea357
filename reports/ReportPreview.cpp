/*
 * Shows a report in Qt's print preview dialog on a high-resolution printer set to the report's
 * page layout. The dialog repaints through BandedReport::render whenever it asks for pages. Before
 * it runs, it is sized to the screen and zoomed to the page's width, and previewReport waits until
 * it closes.
 */
#include "reports/ReportPreview.h"

#include "reports/BandedReport.h"

#include <QAction>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <algorithm>

namespace tarnbeck {

namespace {

// Most of the screen's height, and the width that shows the page's whole width at that height.
void fitToScreen(QPrintPreviewDialog& preview, const QPageLayout& page, const QWidget* parent)
{
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const QSizeF paper = page.fullRect().size();
    // With an available height of 1000, the window is 900 high; Letter portrait at 215.9 by 279.4
    // mm then gives a page width of 695, and 695 plus 120 gives 815. The dialog's minimum width is
    // used instead when it is larger, and the result is capped at 90% of the screen's width.
    const int height = area.height() * 9 / 10;
    // A page of zero height falls back to a square width equal to the height.
    const int pageWidth = paper.height() > 0 ? int(height * paper.width() / paper.height()) : height;
    const int width = std::min(area.width() * 9 / 10, std::max(pageWidth + 120, preview.minimumSizeHint().width()));
    preview.resize(width, height);
    // The window is centred on the screen's available area.
    preview.move(area.center() - QPoint(width / 2, height / 2));
}

void fitPageWidth(QPrintPreviewDialog& preview)
{
    // The dialog's own fit-width action is looked up by its object name; when it is not there, the
    // preview widget is told directly to fit the width.
    if (auto* fitWidth = preview.findChild<QAction*>(QStringLiteral("fitWidthAction")); fitWidth != nullptr) {
        fitWidth->trigger(); // the dialog's own button, so that its tool bar says so too
    } else if (auto* pages = preview.findChild<QPrintPreviewWidget*>(); pages != nullptr) {
        pages->fitToWidth();
    }
}

} // namespace

void previewReport(const BandedReport& report, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);
    printer.setPageLayout(report.pageLayout());
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(report.title);
    // The report is captured by reference; it outlives the dialog because exec returns before
    // previewReport does.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter* target) { report.render(*target); });
    fitToScreen(preview, report.pageLayout(), parent);
    fitPageWidth(preview);
    preview.exec();
}

} // namespace tarnbeck
