#pragma once

#include <QBasicTimer>
#include <QLabel>
#include <QPointer>

/// The application's tool tip: one process-wide label window in the tool-tip style, placed below, above or left of a
/// point, hidden when the mouse leaves a rectangle, and following the links in its rich text. The link "_WhatsThis_"
/// expands the tip in place with the What's This text of its widget; other links reach the application. It deletes
/// itself when it closes. Main thread only.
class TTipLabel : public QLabel {
    Q_OBJECT

public:
    enum EPlacement : int { kBelow = 0, kAbove = 1, kLeft = 2 };

    /// Shows, updates or, for an empty text, hides the tip. `rect` is in the widget's coordinates (global without a
    /// widget); the tip goes when the mouse leaves it. Delays of 0 show at once and never hide early.
    static void ShowText(const QPoint& pos, const QString& text, QWidget* widget, const QRect& rect,
                         const QString& whatsThis, int placement, int showDelayMs, int hideAfterMs, bool wideMargins,
                         bool keep);
    /// The tip on screen, or null.
    static TTipLabel* Current();
    /// The event that asks the application whether a tip may be shown now; a filter that ignores it refuses.
    static int TipQueryEvent();
    /// How long a text stays: 10 s up to 100 characters, 40 ms for each further one.
    static int ExpiryTimeMs(const QString& text);

    ~TTipLabel() override;

    void ReuseTip(const QString& text);
    void UpdateWordWrap(const QString& text);
    void PlaceTip(const QPoint& pos, QWidget* widget, int placement, bool secondTry);
    void HideTip();
    void HideTipImmediately();
    bool IsExpanding() const { return m_expanding; }

    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    void signalLinkActivated(const QString& url, QPointer<QWidget> associatedWidget, const QString& whatsThis);

public slots:
    void _LinkActivated(const QString& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    TTipLabel(QWidget* widget, bool wideMargins);
    void ExpandWhatsThis();
    void CheckMove(QObject* object, const QPoint& position);
    bool HandleClick(QMouseEvent* event);

    QBasicTimer m_expiryTimer;
    QWidget* m_widget = nullptr;
    QRect m_rect;
    QString m_whatsThis;
    QPoint m_position;
    int m_showTimer = 0;
    int m_hideTimer = 0;
    bool m_closing = false;
    bool m_expanding = false;
    bool m_keep = true;
};
