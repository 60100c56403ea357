#pragma once

#include <QApplication>
#include <functional>

namespace tarnbeck {

// The application object of a program whose unexpected errors all go to one handler: an exception
// escaping any event handler is caught at the event dispatch and handed over.
class BoardApplication final : public QApplication
{
    Q_OBJECT
public:
    using QApplication::QApplication;

    std::function<void(const std::exception&)> unexpectedError;

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tarnbeck
