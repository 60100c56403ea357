#include "widgets/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

namespace tarnbeck::ScreenFit {

namespace {

const QScreen* screenOf(const QWidget& window)
{
    return window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
}

// What the window system adds around the client area; nothing before the window was first shown.
QSize frameOf(const QWidget& window)
{
    return window.frameGeometry().size() - window.geometry().size();
}

// Fits a window again as it is first shown, when the window system has told the size of its frame.
class RefitOnShow final : public QObject
{
public:
    RefitOnShow(QWidget& window, QSize wanted) : QObject(&window), m_window(window), m_wanted(wanted)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Show) {
            m_window.removeEventFilter(this);
            deleteLater();
            placeCentred(m_window, m_wanted);
        }
        return false;
    }

private:
    QWidget& m_window;
    QSize m_wanted;
};

} // namespace

QSize fitted(const QWidget& window, QSize wanted)
{
    const QScreen* screen = screenOf(window);
    if (screen == nullptr) {
        return wanted;
    }
    return wanted.boundedTo(screen->availableGeometry().size() - frameOf(window));
}

void placeCentred(QWidget& window, QSize wanted)
{
    if (!window.isVisible()) {
        new RefitOnShow(window, wanted);
    }
    window.resize(fitted(window, wanted));
    const QScreen* screen = screenOf(window);
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    QRect frame(QPoint(), window.size() + frameOf(window));
    frame.moveCenter(area.center());
    // A window larger than the area (its minimum size allows no less) keeps its title bar on screen.
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    window.move(frame.topLeft());
}

QWidget* scrolling(QWidget* page, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

} // namespace tarnbeck::ScreenFit
