#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <optional>

class QTableView;
class QWidget;

namespace tarnbeck {

// Remembers, for the user, how a window with a grid was left: the order and widths of the grid's
// columns and the window's size. Saved as the window closes; given back by restore() once the
// window has been sized by its own rules. Kept in "GridLayouts.ini" beside "ScreenOptions.ini",
// one section per window and grid.
class GridLayoutSettings final : public QObject
{
    Q_OBJECT
public:
    // `screenOptionsPath` is this user's "ScreenOptions.ini"; the layouts go into the same folder.
    GridLayoutSettings(QWidget& window, QTableView& grid, const QString& screenOptionsPath);

    // Gives the grid back its remembered column order and widths; returns the remembered window
    // size, where there is one.
    std::optional<QSize> restore();
    void save() const;

    QString filePath() const { return m_filePath; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString section() const;

    QWidget& m_window;
    QTableView& m_grid;
    QString m_filePath;
};

} // namespace tarnbeck
