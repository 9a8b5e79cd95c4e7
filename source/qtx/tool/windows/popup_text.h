#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

/// When a popup text appears and goes.
struct TPopupTextTiming {
    int showDelayMs = 600; ///< 0 shows at once; else only when the mouse has rested meanwhile.
    int hideAfterMs = 0;   ///< 0 keeps the text until it is hidden.
};

/// The flags of a popup text.
enum EPopupTextFlag : int {
    kPopupKeepWhileDragging = 0x001,
    kPopupKeepAnchorX = 0x002,
    kPopupKeepAnchorY = 0x004,
    kPopupResetAnchor = 0x008,
    kPopupRed = 0x010,
    kPopupGreen = 0x020,
    kPopupCyan = 0x040,
    kPopupYellow = 0x080,
    kPopupMayCoverCursor = 0x100,
};

/// The short text beside the mouse that editors show while the user drags or hovers: one process-wide frameless
/// box, placed relative to an anchor so that it keeps off the cursor and inside the screen, with an optional show
/// delay, hide timeout and hot rectangle outside which it goes. It deletes itself when hidden. Main thread only.
class TPopupText : public QWidget {
    Q_OBJECT

public:
    /// The placements relative to the anchor.
    enum EPlacement : int {
        kAtCursor = 0,
        kAbove = 1,
        kBelow = 2,
        kRight = 4,
        kAboveRight = 5,
        kBelowRight = 6,
        kLeft = 8,
    };

    static const TPopupTextTiming& DefaultTiming();
    /// Shows or updates the text beside the cursor; an empty text hides it. Returns the popup, or null.
    static TPopupText* ShowText(const QString& text, QWidget* widget, const QRect& hotRect,
                                const TPopupTextTiming& timing, int flags);
    /// The same at a global anchor with a placement and margin; the hot rectangle may be null.
    static TPopupText* ShowTextInRect(const QString& text, QWidget* widget, QPoint anchor, int placement, int margin,
                                      const QRect* hotRect, const TPopupTextTiming& timing, int flags);
    static TPopupText* Current();

    ~TPopupText() override;

    void PositionText(QPoint anchor, int placement);
    void Popup();
    void UpdateSize();
    const QString& Text() const { return m_text; }

    bool eventFilter(QObject* object, QEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    TPopupText(const QString& text, QWidget* widget, const QRect& hotRect, const TPopupTextTiming& timing, int flags);
    bool HasHotRect() const;
    bool HotRectContains(const QPoint& local) const;
    void Close();
    static void HideCurrent();

    int m_delayTimer = 0;
    QPoint m_delayStart;
    int m_hideTimer = 0;
    QString m_text;
    QPoint m_keptAnchor;
    QSize m_keptSize{-1, -1};
    QPoint m_lastCursor;
    QSize m_size;
    TPopupTextTiming m_timing;
    QPointer<QWidget> m_widget;
    /// Left, top, exclusive right and exclusive bottom in the widget's coordinates; all 0 for none.
    struct THotRect {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const THotRect&) const = default;
    } m_hotRect;
    static THotRect HotRectOf(const QRect& rect);
    QPoint m_anchor;
    int m_placement = kAbove;
    int m_flags = 0;
    int m_margin = 30;
    bool m_dying = false;
};
