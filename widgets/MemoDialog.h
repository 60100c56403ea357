#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace tarnbeck {

// A plain-text dialog on one long text (a person's notes): OK keeps the changes, Cancel drops them.
class MemoDialog final : public QDialog
{
    Q_OBJECT
public:
    MemoDialog(const QString& caption, const QString& text, QWidget* parent = nullptr);
    QString text() const;

private:
    QPlainTextEdit* m_editor;
};

} // namespace tarnbeck
