/*
 * Implements the picture-taking prompter: each box, memo dialog and report preview is shown,
 * grabbed and written as a PNG into the output folder, then answered at once. Every picture goes
 * through write, which also prints the file path on standard output. Message boxes are numbered in
 * the order they come, so their names follow the run's sequence.
 */
#include "screens/PicturePrompter.h"

#include "reports/BandedReport.h"
#include "widgets/MemoDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextStream>

namespace tarnbeck::screens {

namespace {

QPixmap grabbed(QWidget* widget)
{
    // Pending events are processed first so a widget just shown or changed has painted before it
    // is grabbed.
    QApplication::processEvents();
    return widget->grab();
}

} // namespace

std::optional<QString> PicturePrompter::editMemo(const QString& caption, const QString& text)
{
    MemoDialog dialog(caption, text);
    dialog.show();
    save(&dialog, QStringLiteral("memo-dialog"));
    // The memo is never edited: the dialog is only pictured and nullopt is returned.
    return std::nullopt;
}

void PicturePrompter::previewReport(const BandedReport& report)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout());
    QPrintPreviewDialog preview(&printer);
    preview.setWindowTitle(report.title);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter* target) { report.render(*target); });
    preview.resize(1000, 820);
    preview.show();
    // A report titled "Daily Log" is written as report-daily-log.png.
    save(&preview, QStringLiteral("report-") + report.title.toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
}

void PicturePrompter::save(QWidget* widget, const QString& name)
{
    write(grabbed(widget), name);
}

void PicturePrompter::saveWithPopup(QWidget* window, QWidget* popup, const QString& name)
{
    QPixmap picture = grabbed(window);
    // The popup is a separate window, so its place is the difference of the two global positions.
    // A popup at (300, 240) over a window at (100, 100) is painted at (200, 140).
    const QPoint offset = popup->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint());
    QPainter painter(&picture);
    painter.drawPixmap(offset, popup->grab());
    painter.end();
    write(picture, name);
}

void PicturePrompter::write(const QPixmap& picture, const QString& name)
{
    const QString file = m_out.filePath(name + QStringLiteral(".png"));
    picture.save(file);
    QTextStream(stdout) << file << "\n";
}

void PicturePrompter::picture(QtPrompter::BoxKind kind, const QString& text)
{
    const std::unique_ptr<QMessageBox> box = m_boxes->makeBox(kind, text);
    box->show();
    // m_count is raised before formatting, so the first box is box-01. Past 99 the number simply
    // grows longer.
    save(box.get(), QStringLiteral("box-%1").arg(++m_count, 2, 10, QLatin1Char('0')));
}

} // namespace tarnbeck::screens
