/*
 * Makes, fills and writes back a grid's cell editors so that each change the user makes reaches
 * the model at once. createEditor picks an editor (the window's factory first, then a
 * DateCellEditor for a cell whose edit value is a QDate, then Qt's usual editor), wires its
 * user-edit signal to commitData and remembers it as the live editor with its index. setEditorData
 * loads it with m_loading set, so that loading counts as no edit. setModelData writes only editors
 * marked as edited. The remembered editor lets commitLiveEditor, closeLiveEditor and the Escape
 * handling reach the open editor later.
 */
#include "widgets/GridDelegate.h"

#include "widgets/DateCellEditor.h"
#include "widgets/TableModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace tarnbeck {

namespace {

// Dynamic property set on an editor once the user has changed it; setModelData writes nothing from
// an editor without it.
constexpr const char* editedProperty = "tarnbeckEdited";

} // namespace

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = editorFactory ? editorFactory(parent, index.column()) : nullptr;
    if (editor == nullptr && index.data(Qt::EditRole).metaType().id() == QMetaType::QDate) {
        editor = new DateCellEditor(parent);
    }
    if (editor == nullptr) {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    // The m_loading guard matters for combos: setEditorData's setCurrentText fires
    // currentTextChanged, which would otherwise mark the editor edited and write the loaded value
    // straight back.
    auto commit = [this, editor] {
        if (!m_loading) {
            editor->setProperty(editedProperty, true);
            emit const_cast<GridDelegate*>(this)->commitData(editor);
        }
    };
    // textEdited fires only for the user's typing, not for text set by code, so loading a line
    // edit commits nothing.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        connect(line, &QLineEdit::textEdited, this, commit);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        connect(combo, &QComboBox::currentTextChanged, this, commit);
    } else if (auto* date = qobject_cast<DateCellEditor*>(editor)) {
        connect(date, &DateCellEditor::valueEdited, this, commit);
    } else if (auto* other = qobject_cast<QDateEdit*>(editor)) {
        connect(other, &QDateEdit::dateChanged, this, commit);
    }
    // Keys typed into an editable combo arrive at its inner line edit, so the delegate watches
    // that too and those keys pass through keyFilter and the Escape handling.
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo != nullptr && combo->lineEdit() != nullptr) {
        combo->lineEdit()->installEventFilter(const_cast<GridDelegate*>(this));
    }
    // A QPointer, so it reads null once the editor is deleted anywhere.
    m_liveEditor = editor;
    m_liveIndex = index;
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    m_loading = true;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->setCurrentText(index.data(Qt::EditRole).toString());
    } else if (auto* date = qobject_cast<DateCellEditor*>(editor)) {
        date->load(index.data(Qt::EditRole).toDate());
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
    m_loading = false;
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // An editor merely passed through writes nothing: an empty date would otherwise come back as
    // the date editor's first day.
    if (!editor->property(editedProperty).toBool()) {
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    if (auto* date = qobject_cast<DateCellEditor*>(editor)) {
        // An emptied date is written as a null QVariant, not as a date.
        model->setData(index, date->isEmpty() ? QVariant() : QVariant(date->date()), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    if (qobject_cast<QDateEdit*>(editor) == nullptr) {
        return;
    }
    // Example: grid 300 wide, editor at left 250 with hint width 120 gives right 369, so it is
    // moved to right 299 and left 180; a hint wider than the grid clamps left to 0.
    QRect place = editor->geometry();
    place.setWidth(std::max(place.width(), editor->sizeHint().width()));
    if (const QWidget* grid = editor->parentWidget(); grid != nullptr && place.right() >= grid->width()) {
        place.moveRight(grid->width() - 1);
        place.moveLeft(std::max(place.left(), 0));
    }
    editor->setGeometry(place);
}

void GridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // Cleared at once because the base only schedules the deletion, so commitLiveEditor must not
    // reach this editor in the meantime.
    if (editor == m_liveEditor) {
        m_liveEditor = nullptr;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    // A key swallowed by keyFilter skips the Escape restore and the base handling alike.
    if (event->type() == QEvent::KeyPress && keyFilter && keyFilter(static_cast<QKeyEvent*>(event))) {
        return true;
    }
    // Escape is not swallowed: the cell is restored first, then the base filter goes on to close
    // the editor.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        m_liveEditor != nullptr && m_liveIndex.isValid()) {
        // Escape abandons what was typed into this cell (each key went into the row at once).
        if (auto* model = qobject_cast<TableModel*>(const_cast<QAbstractItemModel*>(m_liveIndex.model()))) {
            model->restoreCell(m_liveIndex);
        }
    }
    // Every double click inside a watched editor is consumed while a handler is set.
    if (event->type() == QEvent::MouseButtonDblClick && editorDoubleClicked) {
        editorDoubleClicked();
        return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void GridDelegate::commitLiveEditor()
{
    // An untouched editor writes nothing even so, since setModelData checks the edited mark.
    if (m_liveEditor != nullptr) {
        emit commitData(m_liveEditor);
    }
}

void GridDelegate::closeLiveEditor()
{
    if (m_liveEditor != nullptr) {
        QWidget* editor = m_liveEditor;
        emit commitData(editor);
        editor->setProperty(editedProperty, false); // committed: closing it writes nothing more
        // NoHint: the editor closes without moving the current cell.
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

} // namespace tarnbeck
