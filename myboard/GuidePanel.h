#pragma once

#include <QFrame>

class QPushButton;

namespace tarnbeck::my {

// The quick start guide shown over the whole status window, with its "Return" button.
class GuidePanel final : public QFrame
{
    Q_OBJECT
public:
    explicit GuidePanel(QWidget* parent);
    QPushButton& Button1() { return *m_button1; }

private:
    QPushButton* m_button1;
};

} // namespace tarnbeck::my
