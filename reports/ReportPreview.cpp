#include "reports/ReportPreview.h"

#include "reports/BandedReport.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tarnbeck {

void previewReport(const BandedReport& report, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);
    printer.setPageLayout(report.pageLayout());
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(report.title);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter* target) { report.render(*target); });
    preview.exec();
}

} // namespace tarnbeck
