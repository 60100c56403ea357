/*
 * Saves and restores a grid's column order and widths and its window's size in an INI file, one
 * section named from the window's and grid's object names. The constructor watches the window so
 * that save runs on its Close event; restore is called by the owner and applies the stored columns
 * only when they fit the grid's present columns. The object is parented to the window.
 */
#include "widgets/GridLayoutSettings.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QTableView>
#include <algorithm>

namespace tarnbeck {

namespace {

const QString orderKey = QStringLiteral("/ColumnOrder");
const QString widthsKey = QStringLiteral("/ColumnWidths");
const QString sizeKey = QStringLiteral("/WindowSize");

// A stored list of whole numbers, one for each of `count` columns; empty when it does not fit.
QList<int> numbers(const QVariant& stored, int count)
{
    // Example: ["2","0","1"] with count 3 gives {2,0,1}; ["2","x"] or ["0","1"] with count 3 gives
    // an empty list.
    QList<int> result;
    for (const QString& item : stored.toStringList()) {
        bool ok = false;
        result << item.toInt(&ok);
        if (!ok) {
            return {};
        }
    }
    return result.size() == count ? result : QList<int>();
}

} // namespace

// The file lies in the folder of screenOptionsPath.
GridLayoutSettings::GridLayoutSettings(QWidget& window, QTableView& grid, const QString& screenOptionsPath)
    : QObject(&window), m_window(window), m_grid(grid),
      m_filePath(QFileInfo(screenOptionsPath).dir().filePath(QStringLiteral("GridLayouts.ini")))
{
    m_window.installEventFilter(this);
}

QString GridLayoutSettings::section() const
{
    // Example: window "Orders" and grid "lines" give keys such as "Orders.lines/ColumnOrder".
    return m_window.objectName() + QLatin1Char('.') + m_grid.objectName();
}

void GridLayoutSettings::save() const
{
    const QHeaderView& header = *m_grid.horizontalHeader();
    QStringList order;
    QStringList widths;
    // Order holds the logical column at each visual place; widths are kept by logical column, as
    // restore reads them.
    for (int i = 0; i < header.count(); ++i) {
        order << QString::number(header.logicalIndex(i));
        widths << QString::number(header.sectionSize(i));
    }
    // The folder is made first so that QSettings can write the file.
    QDir().mkpath(QFileInfo(m_filePath).path());
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.setValue(section() + orderKey, order);
    settings.setValue(section() + widthsKey, widths);
    settings.setValue(section() + sizeKey, m_window.size());
}

std::optional<QSize> GridLayoutSettings::restore()
{
    const QSettings settings(m_filePath, QSettings::IniFormat);
    QHeaderView& header = *m_grid.horizontalHeader();
    const QSize size = settings.value(section() + sizeKey).toSize();
    // A missing key gives an invalid size, and so no size.
    const std::optional<QSize> saved = size.isValid() && !size.isEmpty() ? std::optional(size) : std::nullopt;
    const QList<int> order = numbers(settings.value(section() + orderKey), header.count());
    QList<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // The order must be exactly 0..n-1: {0,2,2} fails at place 1. An empty order skips this and
    // the moves, but widths are still applied.
    for (int i = 0; i < sorted.size(); ++i) {
        if (sorted.at(i) != i) {
            return saved; // not an order of these columns: the grid keeps its own
        }
    }
    // Filling places from the left keeps earlier places fixed: order {2,0,1} puts logical 2 first,
    // then 0, leaving 1 last.
    for (int visual = 0; visual < order.size(); ++visual) {
        header.moveSection(header.visualIndex(order.at(visual)), visual);
    }
    const QList<int> widths = numbers(settings.value(section() + widthsKey), header.count());
    for (int column = 0; column < widths.size(); ++column) {
        // Widths of zero or less are skipped, so no column is hidden.
        if (widths.at(column) > 0) {
            header.resizeSection(column, widths.at(column));
        }
    }
    return saved;
}

bool GridLayoutSettings::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Close) {
        save();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tarnbeck
