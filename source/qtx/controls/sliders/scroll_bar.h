#pragma once

#include <QMetaType>
#include <QPoint>
#include <QRect>
#include <QScrollBar>

#include <cstdint>

class QCursor;

/// The edge of a range that stays where it is while the other one moves.
enum EAbsolutePosition : int { kAbsoluteStart = 1, kAbsoluteEnd = 4 };
Q_DECLARE_METATYPE(EAbsolutePosition)

/// What a scroll bar shows: the first visible unit (negative: keep the relative place), the whole range, the visible
/// part and the units of one arrow click.
struct TScrollInfo {
    int64_t position = 0;
    int64_t total = 0;
    int64_t visible = 0;
    int64_t lineStep = 0;
};

/// The scroll bar of long views. Its range is 64-bit, mapped onto the toolkit's int range with a scale; when resizable,
/// the handle's edges can be dragged to resize the visible range; and while the user drags something over the view it
/// scrolls when the mouse is held just outside the view's edges, faster the further out. Main thread.
class TScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit TScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~TScrollBar() override;

    /// True when the position changed.
    bool SetScrollInfo(const TScrollInfo& info);
    int64_t Position() const { return m_position; }
    int64_t Total() const { return m_total; }
    int64_t Visible() const { return m_visible; }
    int64_t LineStep() const { return m_lineStep; }
    double Scale() const { return m_scale; }

    /// `rect` is in the area's coordinates, usually the area enlarged on the scrolled axis.
    void StartDragAutoScroll(QWidget* area, const QRect& rect);
    void StopDragAutoScroll();
    /// The tick of the drag auto-scroll, normally run every 50 ms by the timer.
    void AutoScrollTick();
    /// The units of one tick for a cursor `distance` pixels into a zone of `zoneWidth` pixels.
    static int AutoScrollSteps(int zoneWidth, int distance, int factor);

    bool resizable = false;
    /// Auto-scroll moves the toolkit value instead of the 64-bit position.
    bool valueMode = false;
    /// Fixed lines in global coordinates around which auto-scroll zones lie; 0 uses the area's edges.
    int autoScrollLineX = 0;
    int autoScrollLineY = 0;
    /// When set, a tick inside the auto-scroll rectangle clears the countdown.
    bool autoScrollStarted = false;

signals:
    void signalNewScrollPosition(int64_t position);
    void signalResizedRange(EAbsolutePosition fixedEdge, double rangePercent, double posMovedEdge);
    void signalDoubleClick();
    void signalBeginResizedRange();
    void signalEndResizedRange();

public slots:
    bool _ScrollTo(int64_t position);

protected slots:
    void _TriggeredAction(int action);

protected:
    virtual QString Text() const;
    /// May change a new position before it is applied.
    virtual void AdjustPosition(int64_t& position);
    virtual int AdjustAutoScrollSteps(int steps);

    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    QRect HandleRect();
    QRect GrooveRect();
    int EdgeAt(const QPoint& point);
    void PushOverrideCursor(const QCursor& cursor);
    void RestoreOverrideCursor();
    void ShowAutoScrollCursor(const QCursor* cursor);
    void HideAutoScrollCursor();
    void ScrollBy(int64_t steps);

    int64_t m_position = 0;
    int64_t m_total = 0;
    int64_t m_visible = 0;
    int64_t m_lineStep = 0;
    double m_scale = 1.0;
    QRect m_handleRectCache;
    int m_overrideCursorCount = 0;
    int m_scrollNesting = 0;
    int m_resizeEdge = 0;
    int m_pressOffset = 0;
    QRect m_handleAtPress;
    QWidget* m_autoScrollArea = nullptr;
    QRect m_autoScrollRect;
    int m_autoScrollTimer = 0;
    int m_autoScrollCountdown = 0;
    QPoint m_lastCursor;
    const QCursor* m_autoScrollCursor = nullptr;
};
