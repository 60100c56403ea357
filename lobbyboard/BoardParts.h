#pragma once

#include "lobbyboard/BoardTimers.h"

#include <QString>

namespace tarnbeck {

class DataGrid;
class GridDelegate;
class Prompter;
class TableModel;
class Tdm1;

// What the pieces behind the board's main window share: the data module, the boxes, the timers,
// the grid with its model, and the board's flags.
struct BoardParts
{
    Tdm1& dm;
    Prompter& prompter;
    QString settingsPath; // the computer's "ScreenOptions.ini"
    BoardTimers timers;
    DataGrid* theGrid = nullptr;
    TableModel* model = nullptr;
    GridDelegate* delegate = nullptr;
    bool OutViewActive = false;
    bool welcomeShown = false;
    bool CloseProgramAfterLogs = false;
};

// The board's columns, by their place in the grid's model.
namespace BoardColumn {
inline constexpr int Name = 0;
inline constexpr int Status = 1;
inline constexpr int ReturnTime = 2;
inline constexpr int ReturnDate = 3;
inline constexpr int Notes = 4;
inline constexpr int Dept = 5;
inline constexpr int Phone = 6;
} // namespace BoardColumn

} // namespace tarnbeck
