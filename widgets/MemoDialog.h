#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace tarnbeck {

// A plain-text dialog on one long text (a person's notes): OK keeps the changes, Cancel drops them.
// A read-only dialog shows the whole text, which cannot be changed, and closes with OK.
class MemoDialog final : public QDialog
{
    Q_OBJECT
public:
    enum class Mode
    {
        Edit,
        ReadOnly,
    };
    MemoDialog(const QString& caption, const QString& text, QWidget* parent = nullptr, Mode mode = Mode::Edit);
    QString text() const;

private:
    QPlainTextEdit* m_editor;
};

} // namespace tarnbeck
