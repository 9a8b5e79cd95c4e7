#pragma once

#include <QAbstractItemView>
#include <QPointer>

class TFilterProxyModel;
class TLineEdit;
struct TViewColumnInfo;

/// What every TTableView and TTreeView carries: a text filter through a filter field and a TFilterProxyModel,
/// column set-up from a column table, columns that grow to their contents, the start of cell editing and a delayed
/// click on a selected item. Lives inside its view; main thread.
class TViewHelper : public QObject {
    Q_OBJECT

public:
    explicit TViewHelper(QAbstractItemView* view);
    ~TViewHelper() override;

    /// Gives the view its model and selection model (either may be null) and prepares the filter. `filterModel`
    /// is the owner's derived filter model, used only when there is none yet.
    void InstallFilterModel(const char* viewName, QAbstractItemModel* model, QItemSelectionModel* selectionModel,
                            const TViewColumnInfo* columns, TFilterProxyModel* filterModel = nullptr);
    TLineEdit* CreateFilterEdit(QWidget* parent, int minWidth, int maxWidth);
    void AttachFilterEdit(TLineEdit* edit);
    TLineEdit* GetFilterEdit() const;
    TFilterProxyModel* GetFilterModel() const { return m_filterModel; }
    const TViewColumnInfo* GetColumnTable() const { return m_columns; }

    /// Grows a column to its contents; unconditional until the columns were first fitted after a new model.
    void ResizeColumnToContents(int column);
    /// The searchable column that the sort indicator names, else the first searchable one; -1 for none.
    int GetSearchColumn() const;
    void ApplyColumnResizeModes();
    /// The edit start of the views; called from their edit().
    bool Edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger, QEvent* event);
    /// Bracket a change of a derived filter model's own criteria; `keep` tells whether they now filter anything.
    void BeginFilterChange();
    void EndFilterChange(bool keep);

    Qt::FocusPolicy GetSavedFocusPolicy() const { return m_savedFocusPolicy; }

    bool m_swallowRightPresses = false;
    bool m_resizeOnDataChange = false;

signals:
    /// The view's model or selection model was exchanged, or the filter changed: fetch the selection model again.
    void signalSelectionModelNeedsRefresh();
    void signalSelectedClick(QModelIndex index);

public slots:
    virtual void OnDoubleClicked(const QModelIndex& index);
    void _SortIndicatorChanged();
    void _Searched(const QString& searched);
    void _ResizeColumnSmartly(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void _ResizeOneColumnSmartly(int iCol);
    void _SwitchFocusToView();
    void _ResizeColumnsToContents();
    void _DoubleClicked(const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QHeaderView* Header() const;
    QAbstractItemModel* SourceModel() const;
    void ApplySearchText(const QString& text);
    void InstallFilterInView();
    void RemoveFilterFromView();
    void ConnectSelectionRelay(bool all);
    void DisconnectSelectionChangedRelay();
    QString ComposeHelpText() const;
    bool OpenEditor(const QModelIndex& index, QAbstractItemView::EditTrigger trigger, QEvent* event);

    TFilterProxyModel* m_filterModel = nullptr;
    const TViewColumnInfo* m_columns = nullptr;
    QPointer<QItemSelectionModel> m_sourceSelectionModel;
    QPointer<TLineEdit> m_filterEdit;
    QItemSelectionModel* m_filterSelectionModel = nullptr;
    QAbstractItemView* m_view;
    QString m_searchText;
    bool m_headerSetUp = false;
    bool m_filterHeld = false;
    bool m_firstResizePending = true;
    int m_clickTimer = 0;
    qint64 m_clicksBlockedUntil = 0;
    QPoint m_clickCursorPosition;
    Qt::FocusPolicy m_savedFocusPolicy = Qt::WheelFocus;
    int m_clickedRow = -1;
    int m_clickedColumn = -1;
};
