#pragma once

#include "qtx/views/view_helper.h"

#include <QTableView>

#include <functional>

/// The table of our windows and dialogs. Keeps the navigation keys from window shortcuts, lets Tab move from one
/// open cell editor to the next, hands Return that opens no editor to the window, and carries a view helper.
class TTableView : public QTableView {
    Q_OBJECT

public:
    explicit TTableView(QWidget* parent = nullptr);

    int sizeHintForColumn(int column) const override;
    void selectAll() override;

    /// Opens the cell editor through the toolkit; the view helper's edit start calls it.
    bool OpenEditor(const QModelIndex& index, EditTrigger trigger, QEvent* event)
    {
        return edit(index, trigger, event);
    }

    TViewHelper m_viewHelper;
    /// Replaces the toolkit's select-all when set.
    std::function<void()> m_selectAllHandler;
    /// A press that leaves nothing selected selects the last row.
    bool m_selectLastRowWhenEmpty = false;
    float m_columnWidthFactor = 1.0F;

signals:
    void signalSelectionCommand(QModelIndex index, bool& canSelect);
    void signalUserStartsDragging();

public slots:
    void _MakeIndexVisible(QModelIndex idx);
    void _MakeRowVisible(int row, bool resizeColumnsSmartly);
    void _FindCommand();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void editorDestroyed(QObject* editor) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    bool m_insideEdit = false;
};
