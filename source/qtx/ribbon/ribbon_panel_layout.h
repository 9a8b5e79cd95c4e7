#pragma once

#include <QGridLayout>
#include <QVector>
#include <QWidgetItem>

class QAction;
class TRibbonPanel;

/// One entry of a ribbon panel: the widget that shows one of the panel's actions, and where it goes.
class TRibbonPanelLayoutItem : public QWidgetItem {
public:
    TRibbonPanelLayoutItem(QWidget* widget, QAction* action) : QWidgetItem(widget), action(action) {}

    /// A hidden action takes no room.
    bool isEmpty() const override;

    QAction* action;
    QRect cellRect;
    QSize cachedSize{-1, -1};
    int remainingGroupWidth = 0;
    QVector<int> fittedWidths; ///< Widths tried for a gallery, widest first.
    bool widgetFromAction = false;
    bool beginsGroup = false;
    bool wrapped = false;
};

/// The layout of a ribbon panel. It keeps one item per action of the panel, makes the widget that shows the action,
/// computes the panel's sizes and the widths it can shrink to, and places the widgets. Owned by its panel. Main thread.
class TAbstractRibbonPanelLayout : public QGridLayout {
    Q_OBJECT

public:
    explicit TAbstractRibbonPanelLayout(QWidget* parent) : QGridLayout(parent) {}

    virtual void InsertAction(int index, QAction* action) = 0;
    virtual int IndexOfAction(QAction* action) const = 0;
    virtual int IndexAfterWidget(QWidget* widget) const = 0;
    virtual QWidget* WidgetAt(int index) const = 0;
    virtual int IndexOfWidget(QWidget* widget) const = 0;
    virtual void ResetItemWidths() = 0;
    virtual void FitGalleries(const QRect& trial) = 0;
    /// The widths that the panel can take, widest first.
    virtual QVector<int> WidthSteps(int height, int foldedButtonWidth) = 0;
    virtual void Reset(bool arrange) = 0;
    virtual void Arrange() = 0;
    virtual TRibbonPanelLayoutItem* CreateItem(QAction* action) = 0;
};

/// What the three arrangements share.
class TRibbonPanelLayout : public TAbstractRibbonPanelLayout {
    Q_OBJECT

public:
    explicit TRibbonPanelLayout(TRibbonPanel* panel);
    ~TRibbonPanelLayout() override;

    void InsertAction(int index, QAction* action) override;
    int IndexOfAction(QAction* action) const override;
    int IndexAfterWidget(QWidget* widget) const override;
    QWidget* WidgetAt(int index) const override;
    int IndexOfWidget(QWidget* widget) const override;
    void ResetItemWidths() override;
    void FitGalleries(const QRect& trial) override;
    QVector<int> WidthSteps(int height, int foldedButtonWidth) override;
    void Reset(bool arrange) override;
    void Arrange() override;
    TRibbonPanelLayoutItem* CreateItem(QAction* action) override;

    void invalidate() override;
    void addItem(QLayoutItem* item) override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

    TRibbonPanelLayoutItem* Item(int index) const { return m_items.value(index); }

protected:
    void FinishPanelArrangement(bool distribute);
    void ApplyFittedWidths();
    void ApplyItemGeometries();
    void DistributeColumnVertically(int first, int last, int available);
    /// The size an arrangement uses for the item, cached on first use.
    QSize ItemSize(TRibbonPanelLayoutItem* item) const;

    TRibbonPanel* m_panel;
    QList<TRibbonPanelLayoutItem*> m_items;
    QSize m_sizeHint{-1, -1};
    QSize m_minimumSize{-1, -1};
    bool m_dirty = true;
    bool m_gridOwnsItems = false;
    int m_lastFittedGalleryWidth = -1;
    bool m_beginGroupPending = false;
};

/// Entries flow top to bottom into columns as high as the panel; a separator starts a new column group. With
/// `distributeColumns` each column is spread over the panel's height.
class TColumnFlowLayout : public TRibbonPanelLayout {
    Q_OBJECT

public:
    TColumnFlowLayout(TRibbonPanel* panel, bool distributeColumns);

    QVector<int> WidthSteps(int height, int foldedButtonWidth) override;
    void Arrange() override;

    bool distributeColumns;
};

/// Groups of entries, separated by separators, laid out left to right in up to `maximumRows` rows (2 or 3).
class TGroupsInRowLayout : public TRibbonPanelLayout {
    Q_OBJECT

public:
    TGroupsInRowLayout(TRibbonPanel* panel, int maximumRows);

    void Arrange() override;

    int maximumRows;

private:
    int TrialWraps(int limit, bool onlyFirstWrap);
    int PlaceGroupRows();
};

/// Each entry goes into the grid cell chosen before it is added (TRibbonPanel::SetGridCell).
class TGridLayout : public TRibbonPanelLayout {
    Q_OBJECT

public:
    explicit TGridLayout(TRibbonPanel* panel);

    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;
    void Arrange() override;
    TRibbonPanelLayoutItem* CreateItem(QAction* action) override;
    void SetNextCell(int column, int row, int columnSpan, int rowSpan);

    int nextColumn = 0;
    int nextRow = 0;
    int nextColumnSpan = -1;
    int nextRowSpan = -1;
    int nextSizePolicy = 0; ///< 0: the default.
};
