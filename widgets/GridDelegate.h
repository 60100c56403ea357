#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

namespace tarnbeck {

// The cell editors of a DataGrid. Every change typed into an editor reaches the model at once
// (the table's edit buffer), so that the window's posting timer always has the latest text to post.
class GridDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Makes the editor of a column that needs its own (nullptr: the usual editor).
    std::function<QWidget*(QWidget* parent, int column)> editorFactory;

    // Keys typed into an editor reach this first; true swallows the key (the grid's own key rules).
    std::function<bool(QKeyEvent*)> keyFilter;
    // A double click inside an editor.
    std::function<void()> editorDoubleClicked;

    // The editor open now, if any.
    QWidget* liveEditor() const { return m_liveEditor; }
    // Hands the open editor's text to the model now.
    void commitLiveEditor();
    // Hands the open editor's text to the model and closes the editor, so that nothing is left
    // to reach the model later (when the tables may be closed).
    void closeLiveEditor();

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    // A date editor, with its calendar button, is never narrower than its whole date: it reaches
    // past a narrow cell, staying inside the grid.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    mutable QPointer<QWidget> m_liveEditor;
    mutable QPersistentModelIndex m_liveIndex;
    mutable bool m_loading = false;
};

} // namespace tarnbeck
