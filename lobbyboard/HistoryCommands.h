#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace tarnbeck {

struct BoardParts;
class BoardViews;

// The board's commands that open the history logs window and print the quick list of everyone.
class HistoryCommands
{
public:
    HistoryCommands(BoardParts& parts, BoardViews& views, QWidget* window);

    // The history log's index check and repair, run before the logs window opens; the board sets it.
    std::function<void()> CheckIndexes;

    // "History Logs" and the welcome panel's "Logs": the logs window, modal. After an export the
    // board window closes, which ends the program.
    void Logs1Click();
    // "Quick List Report": everyone on the board, previewed; the board shows everyone afterwards.
    void QuickListReport1Click();

private:
    BoardParts& m_parts;
    BoardViews& m_views;
    QPointer<QWidget> m_window;
};

} // namespace tarnbeck
