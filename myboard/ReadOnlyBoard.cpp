#include "myboard/ReadOnlyBoard.h"

#include "myboard/SummaryWindow.h"
#include "shared/BoardTables.h"

#include <QCoreApplication>
#include <QPointer>

namespace tarnbeck::my {

ReadOnlyBoard::ReadOnlyBoard(const QString& folder)
    : m_database(folder), m_summaryTblInOut1(m_database, board::InOutTable)
{}

ReadOnlyBoard::~ReadOnlyBoard()
{
    m_window.reset(); // the window's view handle goes before the handle itself
}

std::unique_ptr<ReadOnlyBoard> ReadOnlyBoard::open(const QString& folder, Prompter& prompter, Closed closed,
                                                   QWidget* parent)
{
    std::unique_ptr<ReadOnlyBoard> board(new ReadOnlyBoard(folder));
    board->m_window = std::make_unique<TfrmSummary>(board->m_database, board->m_summaryTblInOut1, prompter, parent);
    TfrmSummary* window = board->m_window.get();
    ReadOnlyBoard* self = board.get();
    window->windowsEnding = [self] { self->m_sessionEnding = true; };
    // Queued and outside the window, so that the caller may free the board from inside `closed`.
    QObject::connect(
        window, &QDialog::finished, QCoreApplication::instance(),
        [self, guard = QPointer<TfrmSummary>(window), closed = std::move(closed)](int) {
            if (guard.isNull()) {
                return; // the board was freed meanwhile
            }
            self->m_database.disconnect();
            if (closed) {
                closed(self->m_sessionEnding);
            }
        },
        Qt::QueuedConnection);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    return board;
}

} // namespace tarnbeck::my
