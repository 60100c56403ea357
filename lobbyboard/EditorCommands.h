#pragma once

class QWidget;

namespace tarnbeck {

struct BoardParts;
class BoardViews;
class StatusCommands;

// The commands that change who is on the roster and what the nine event titles are: each opens
// its window, or asks its question, with the board's timers paused, and shows the board as it is
// stored afterwards.
class EditorCommands
{
public:
    EditorCommands(BoardParts& parts, BoardViews& views, StatusCommands& commands, QWidget* window);

    void Add1Click();
    void Delete1Click();
    void EditNames1Click();
    void EventList1Click();

private:
    // Removes the person on the selected row; false when that failed.
    bool removeSelected(bool onARow);

    BoardParts& m_parts;
    BoardViews& m_views;
    StatusCommands& m_commands;
    QWidget* m_window;
};

} // namespace tarnbeck
