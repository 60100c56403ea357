#pragma once

#include "engine/Database.h"
#include "engine/Table.h"
#include "shared/BoardListing.h"

#include <QObject>
#include <QTimer>
#include <map>

namespace tarnbeck::web {

// The name of a view as the lobby's address gives it: "everyone", "in", "out" or "dept:NAME".
QString viewKey(const BoardView& view);

// The office's board as the web server shows it: the roster held open (as the receptionist's board
// holds it) and checked for changes made by any program at a short interval, each check one cheap
// read of each table's change stamp; the lobby's rows of each view are built once per change. It
// lets go of the tables while a repair or upgrade of the folder is under way, and opens them again
// afterwards.
class BoardWatch final : public QObject
{
    Q_OBJECT

public:
    // `colorsPath`: the settings file whose board colours the lobby shows.
    BoardWatch(const QString& folder, QString colorsPath, QObject* parent = nullptr);

    // Checks every `intervalMs` from now on.
    void start(int intervalMs);

    // The board through one view as the lobby page draws it (a JSON object: its columns, colours,
    // rows with whether each person is in). The last rows read while the tables cannot be.
    QByteArray lobby(const BoardView& view);
    // The rows of `boardctl list --format json` through one view. Throws when the roster cannot be read.
    Rows rows(const BoardView& view);
    // Why the board cannot be read now; empty while it can.
    const QString& problem() const { return m_problem; }

signals:
    // The board changed, or could no longer (or again) be read.
    void changed();

private:
    void check();
    void open();
    void letGo(const QString& why);
    QByteArray buildLobby(const BoardView& view);

    QString m_folder;
    QString m_colorsPath;
    Database m_database;
    Table m_roster;
    Table m_choices;
    QTimer m_timer;
    int m_ticks = 0;
    QString m_problem;
    std::map<QString, QByteArray> m_lobby; // by view
};

} // namespace tarnbeck::web
