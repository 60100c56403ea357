#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

namespace tarnbeck {

// The cream-coloured welcome panel `pnlInstructions`: the first steps with the board, a link that
// opens the history logs, and a Close button.
class WelcomePanel final : public QWidget
{
    Q_OBJECT
public:
    explicit WelcomePanel(QWidget* parent = nullptr);

    std::function<void()> logsClicked;
    QPushButton* closeButton() const { return m_close; }

private:
    QPushButton* m_close;
};

} // namespace tarnbeck
