// The individual user's program as another program on the same office, run by tests in its own
// process (as the logged-on user) and driven the way a person works its status window. It says
// "ready" once the window is shown, then answers each command line (fields separated by tabs)
// with its lines and "end":
//   event POSITION   a click on the circle of that event button (0 is the first)
//   shown            one line: the name, the checked event button's title and the return time
// Every box is written to standard error and answered No.

#include "myboard/MouseUpRadioButton.h"
#include "myboard/MyBoard.h"
#include "myboard/TfrmMainMenu.h"
#include "shared/Clock.h"
#include "shared/LoginNames.h"
#include "support/FakeWindowFinder.h"
#include "support/NoBoxes.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <iostream>
#include <string>

using namespace tarnbeck;

namespace {

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

QString shown(my::TfrmMainMenu& window)
{
    QString checked;
    for (int i = 0; i < my::TfrmMainMenu::EventCount; ++i) {
        if (window.eventButton(i).isChecked()) {
            checked = window.eventButton(i).text();
        }
    }
    return QStringList{window.pnlShowName().text(), checked, window.pnlShowTheTime().text()}.join(QLatin1Char('\t'));
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: tarnbeck_individual FOLDER" << std::endl;
        return 1;
    }
    test::NoBoxes prompter;
    test::FakeWindowFinder finder;
    SystemClock clock;
    my::MyBoard board = my::MyBoard::start({prompter, finder, clock,
                                            [] { return LoginNames::fittingUserName(LoginNames::loggedOnUserName()); },
                                            std::nullopt, QDir(QString::fromLocal8Bit(argv[1])).absolutePath()});
    if (!board) {
        return 2;
    }
    const std::unique_ptr<my::TfrmMainMenu> window = my::makeStatusWindow(board, prompter, clock);
    if (!window) {
        return 2;
    }
    window->show();
    QApplication::processEvents();
    say(QStringLiteral("ready"));
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList command = QString::fromStdString(line).split(QLatin1Char('\t'));
        if (command[0] == QLatin1String("event") && command.size() == 2) {
            my::MouseUpRadioButton& button = window->eventButton(command[1].toInt());
            QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(8, button.height() / 2));
        } else if (command[0] == QLatin1String("shown")) {
            say(shown(*window));
        } else {
            say(QStringLiteral("unknown command"));
        }
        QApplication::processEvents();
        say(QStringLiteral("end"));
    }
    return prompter.count == 0 ? 0 : 3;
}
