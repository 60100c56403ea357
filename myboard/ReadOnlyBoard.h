#pragma once

#include "engine/Database.h"
#include "engine/Table.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace tarnbeck {

class Prompter;

namespace my {

class TfrmSummary;

// The read-only board opened on an office folder with a connection and view of its own, for a
// caller that has let go of its own tables while the board is open.
class ReadOnlyBoard
{
public:
    // Called once the board has closed and let go of the tables; `sessionEnding` when it closed
    // because the session is ending. It may free the board.
    using Closed = std::function<void(bool sessionEnding)>;

    // Creates the board (which opens the view) and shows it modally over `parent`.
    static std::unique_ptr<ReadOnlyBoard> open(const QString& folder, Prompter& prompter, Closed closed,
                                               QWidget* parent = nullptr);
    ~ReadOnlyBoard();
    ReadOnlyBoard(const ReadOnlyBoard&) = delete;
    ReadOnlyBoard& operator=(const ReadOnlyBoard&) = delete;

    TfrmSummary& window() { return *m_window; }
    Database& database() { return m_database; }

private:
    explicit ReadOnlyBoard(const QString& folder);

    Database m_database;
    Table m_summaryTblInOut1;
    std::unique_ptr<TfrmSummary> m_window;
    bool m_sessionEnding = false;
};

} // namespace my
} // namespace tarnbeck
