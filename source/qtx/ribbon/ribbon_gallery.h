#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QList>
#include <QObject>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <vector>

class QAbstractSlider;
class QAction;
class QPainter;
class TRibbonGallery;
class TRibbonGalleryGroup;

/// One tile of a gallery, or a caption row across its width. Owned by its group.
class TRibbonGalleryItem {
public:
    TRibbonGalleryItem();
    virtual ~TRibbonGalleryItem() = default;

    /// A width or height of 0 stands for the group's item size.
    virtual QSize SizeHint() const;
    virtual QVariant Data(int role) const;
    virtual void SetData(int role, const QVariant& value);
    virtual void Paint(QPainter& painter, TRibbonGallery& gallery, const QRect& rect, bool enabled, bool hovered,
                       bool pressed, bool current) const;

    int index = -1;
    TRibbonGalleryGroup* group = nullptr;
    bool caption = false;
    bool enabled = true;
    bool visible = true;

private:
    std::vector<std::pair<int, QVariant>> m_values;
};

/// A swatch of a colour palette; swatches with their edges open join into one framed column.
class TGalleryItemColor : public TRibbonGalleryItem {
public:
    TGalleryItemColor(const QColor& colour, const QString& name, bool topEdge, bool bottomEdge);

    void Paint(QPainter& painter, TRibbonGallery& gallery, const QRect& rect, bool enabled, bool hovered, bool pressed,
               bool current) const override;

    bool topEdge;
    bool bottomEdge;
    QColor colour;
};

/// The items that one or more galleries show. Owns its items. Main thread.
class TRibbonGalleryGroup : public QObject {
    Q_OBJECT

public:
    explicit TRibbonGalleryGroup(QObject* parent);
    ~TRibbonGalleryGroup() override;

    /// An item with the action's icon at the size, its text and its command key.
    TRibbonGalleryItem* AddItemForAction(QAction* action, int iconSize);
    /// Takes ownership of the item.
    void AddItem(TRibbonGalleryItem* item);
    void SetItemIconForAction(QAction* action, const QIcon& icon);
    void ResetGalleries();
    void UpdateGalleries();
    void Clear();

    bool highlightItemsOnly = false;
    int itemWidth = 32;
    int itemHeight = 32;
    std::vector<TRibbonGalleryItem*> items;
    QList<QWidget*> galleries;
};

/// Shows the items of a group as rows of tiles, with optional caption rows and scrolling. Reports pressed and
/// clicked items and keeps a current one. Main thread.
class TRibbonGallery : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool IsResizable READ IsResizable)

public:
    explicit TRibbonGallery(QWidget* parent);
    ~TRibbonGallery() override;

    void SetGroup(TRibbonGalleryGroup* group);
    /// No hovered item, scrolled to the top, laid out again.
    void ResetView();
    TRibbonGalleryGroup* Group() const { return m_group; }
    void SetCurrentItem(int index, bool select);
    TRibbonGalleryItem* CurrentItem() const { return m_currentItem; }
    int HoveredIndex() const { return m_hoveredIndex; }
    int ScrollPos() const { return m_scrollPos; }
    /// The rectangle of an item, in content coordinates.
    QRect ItemRect(int index) const;
    int HitTest(const QPoint& point) const;
    bool IsResizable() const;

    virtual bool IsPassive() const { return false; }
    virtual QMargins ItemAreaInsets() const;
    virtual void HoverChanged() {}

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QAbstractSlider* scrollBar = nullptr;
    QWidget* scrollUpButton = nullptr;
    QWidget* scrollDownButton = nullptr;
    QWidget* expandButton = nullptr;
    QWidget* popupWidget = nullptr;
    quint8 frameWidth = 0;
    bool showCaptions = true;
    int fixedRows = 0;
    int fixedColumns = 0;

signals:
    void signalItemPressed(TRibbonGalleryItem* item);
    void signalItemClicked(TRibbonGalleryItem* item);
    void signalCurrentItemChanged(TRibbonGalleryItem* current, TRibbonGalleryItem* previous);
    void signalSelectedItem();

public slots:
    void _SetScrollPos(int nScrollPos);
    void _ScrollAction(int action);
    void _ScrollUpPressed();
    void _ScrollDownPressed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TEntry {
        TRibbonGalleryItem* item = nullptr;
        QRect rect;
        bool startsRow = false;
    };

    void UpdateItemRects();
    void UpdateScrollers();
    void PlaceScrollers();
    void ScrollAnimatedTo(int target);
    void AnimationStep();
    void SuspendHover();
    int MaximumScrollPos() const;
    QRect ItemArea() const;
    void RepaintItem(int index);
    void Scroll(int delta);

    std::vector<TEntry> m_entries;
    bool m_hoverSuspended = false;
    bool m_pressed = false;
    bool m_animating = false;
    int m_contentHeight = 0;
    int m_scrollPos = 0;
    int m_animationTarget = 0;
    double m_animationStep = 0;
    int m_animationPace = 0;
    int m_hoveredIndex = -1;
    TRibbonGalleryItem* m_currentItem = nullptr;
    TRibbonGalleryGroup* m_group = nullptr;
    QBasicTimer m_animationTimer;
};

/// The tool-tip texts of the gallery tile under the mouse; false when the widget is no gallery or none is hovered.
bool RibbonGalleryHoveredItemTexts(QObject* widget, QString* title, QString* body);
Q_DECLARE_METATYPE(TRibbonGalleryItem*)
