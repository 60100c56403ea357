/*
 * Shows a plain-text editor on the given text above OK, or OK and Cancel; text() returns the
 * editor's contents as they stand.
 */
#include "widgets/MemoDialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tarnbeck {

MemoDialog::MemoDialog(const QString& caption, const QString& text, QWidget* parent, Mode mode)
    : QDialog(parent), m_editor(new QPlainTextEdit(text, this))
{
    setWindowTitle(caption);
    resize(561, 396);
    const bool readOnly = mode == Mode::ReadOnly;
    m_editor->setReadOnly(readOnly);
    // Ok alone is a single enum value while Ok | Cancel is a flags value, so the wrapper gives
    // both branches one type.
    auto* buttons = new QDialogButtonBox(readOnly ? QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok)
                                                  : QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                         this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    layout->addWidget(buttons);
}

QString MemoDialog::text() const
{
    return m_editor->toPlainText();
}

} // namespace tarnbeck
