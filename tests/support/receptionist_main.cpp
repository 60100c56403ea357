// The receptionist's board as another program on the same office folder, run by tests in its own
// process and driven the way the receptionist works it. It says "ready" once the board is shown,
// then answers each command line (fields separated by tabs) with its lines and "end":
//   rows                  the refresh timer's tick, then one line per shown row:
//                         name, status, return time and notes, separated by tabs
//   status NAME POSITION  a right click on the person, then a click on that item of the status menu
//   type NAME TEXT        the text typed into the person's NOTES cell (not yet posted)
//   post                  the posting timer's tick
//   notice                "server away" with the status bar's text when the banner over the grid
//                         shows that the server cannot be reached, else "reached"
// Every box is written to standard error and answered No.

#include "lobbyboard/BoardParts.h"
#include "lobbyboard/LobbyBoard.h"
#include "lobbyboard/StatusCommands.h"
#include "lobbyboard/TfrmSummary.h"
#include "shared/BoardTables.h"
#include "shared/Clock.h"
#include "support/FakeWindowFinder.h"
#include "support/NoBoxes.h"
#include "widgets/BoardGrid.h"
#include "widgets/DataGrid.h"
#include "widgets/GridDelegate.h"
#include "widgets/TableModel.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <iostream>
#include <string>

using namespace tarnbeck;
using namespace tarnbeck::board;

namespace {

class Receptionist
{
public:
    explicit Receptionist(TfrmSummary& window) : m_window(window), m_grid(*window.theGrid()) {}

    void rows()
    {
        m_window.Timer1Timer();
        TableModel& model = *m_window.parts().model;
        for (int row = 0; row < model.rowCount(); ++row) {
            const Record record = model.record(row);
            say(QStringList{record.text(field::EmpName), record.text(field::Situation), record.text(field::Back_At),
                            record.text(field::Job_Site)}
                    .join(QLatin1Char('\t')));
        }
    }

    void status(const QString& name, int position)
    {
        const QPoint where = cellCentre(name, BoardColumn::Name);
        QTest::mouseClick(m_grid.viewport(), Qt::RightButton, {}, where);
        QMenu* menu = m_window.commands().PopupMenu1();
        if (!menu->isVisible()) {
            say(QStringLiteral("no status menu"));
            return;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(m_window.commands().statusItem(position)).center());
    }

    void type(const QString& name, const QString& text)
    {
        QTest::mouseClick(m_grid.viewport(), Qt::LeftButton, {}, cellCentre(name, BoardColumn::Notes));
        QWidget* editor = m_window.parts().delegate->liveEditor();
        if (!editor && !text.isEmpty()) { // after a post the cell shows no editor: the first key opens it
            QTest::keyClick(m_grid.viewport(), text.at(0).toLatin1());
            editor = m_window.parts().delegate->liveEditor();
            if (editor) {
                QTest::keyClicks(editor, text.mid(1));
                return;
            }
        }
        if (!editor) {
            say(QStringLiteral("no editor"));
            return;
        }
        QTest::keyClicks(editor, text);
    }

    void post() { m_window.Timer2Timer(); }

    void notice()
    {
        const QLabel* banner = m_window.findChild<QLabel*>(QStringLiteral("serverAwayBanner"));
        if (banner != nullptr && banner->isVisible()) {
            say(QStringLiteral("server away\t") + m_window.statusBar()->currentMessage());
        } else {
            say(QStringLiteral("reached"));
        }
    }

    static void say(const QString& line) { std::cout << line.toStdString() << std::endl; }

private:
    QPoint cellCentre(const QString& name, int column)
    {
        TableModel& model = *m_window.parts().model;
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.record(row).text(field::EmpName) == name) {
                return m_grid.visualRect(model.index(row, column)).center();
            }
        }
        say(QStringLiteral("not on the board: ") + name);
        return {};
    }

    TfrmSummary& m_window;
    DataGrid& m_grid;
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: tarnbeck_receptionist FOLDER" << std::endl;
        return 1;
    }
    QTemporaryDir settings;
    test::NoBoxes prompter;
    test::FakeWindowFinder finder;
    SystemClock clock;
    LobbyBoard board = LobbyBoard::start({prompter, finder, clock, QString::fromLocal8Bit(argv[1]),
                                          settings.filePath(QStringLiteral("ScreenOptions.ini"))});
    if (!board) {
        return 2;
    }
    board.window->resize(1000, 600);
    board.window->show();
    QApplication::processEvents();
    Receptionist receptionist(*board.window);
    Receptionist::say(QStringLiteral("ready"));
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList command = QString::fromStdString(line).split(QLatin1Char('\t'));
        if (command[0] == QLatin1String("rows")) {
            receptionist.rows();
        } else if (command[0] == QLatin1String("status") && command.size() == 3) {
            receptionist.status(command[1], command[2].toInt());
        } else if (command[0] == QLatin1String("type") && command.size() == 3) {
            receptionist.type(command[1], command[2]);
        } else if (command[0] == QLatin1String("post")) {
            receptionist.post();
        } else if (command[0] == QLatin1String("notice")) {
            receptionist.notice();
        } else {
            Receptionist::say(QStringLiteral("unknown command"));
        }
        QApplication::processEvents();
        Receptionist::say(QStringLiteral("end"));
    }
    return prompter.count == 0 ? 0 : 3;
}
