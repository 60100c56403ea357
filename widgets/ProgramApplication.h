#pragma once

#include "widgets/PaintedServerWait.h"

#include <QApplication>
#include <functional>

namespace tarnbeck {

class Prompter;

// The application object of every program with windows: an exception escaping any event handler
// is caught at the event dispatch and handed to one handler, so that no error ends a program
// from inside Qt's event loop; while the program waits for its database server, its windows are
// painted (PaintedServerWait).
class ProgramApplication final : public QApplication
{
    Q_OBJECT
public:
    ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    // Called with each escaped error; while none is set, the error is passed over.
    std::function<void(const std::exception&)> unexpectedError;

    // Escaped errors are shown in the standard error box with the error's own text, the normal
    // cursor restored, and the program carries on.
    void showUnexpectedErrorsIn(Prompter& prompter);

    static ProgramApplication* instance();

    bool notify(QObject* receiver, QEvent* event) override;

private:
    PaintedServerWait m_serverWait;
};

} // namespace tarnbeck
