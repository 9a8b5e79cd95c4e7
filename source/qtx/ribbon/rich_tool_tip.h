#pragma once

#include <QBasicTimer>
#include <QFrame>
#include <QIcon>
#include <QPointer>

class QLabel;
class QMouseEvent;

/// Turns presses on a rich tool tip's text into link activations, and keeps the text from reacting to the pointer.
class TToolTipExpandEventFilter : public QObject {
    Q_OBJECT

public:
    explicit TToolTipExpandEventFilter(QObject* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

    bool linkActivated = false; ///< The tip has acted on a link of its text.

signals:
    void signalLinkActivated(QMouseEvent* ev);
};

/// The tool-tip window with a bold title, an optional icon and a word-wrapped rich-text body that may hold links. At
/// most one exists; it closes by itself after a time that grows with its text, and on any click, wheel turn or
/// window change elsewhere. A child of the widget it belongs to. Main thread.
class TRichToolTip : public QFrame {
    Q_OBJECT

public:
    /// Shows a new tip at the position, updates the visible one, hands a lone title to the plain tool tip, or with
    /// neither title nor body lets the visible tip run out. The widget may be null.
    static void ShowText(const QPoint& globalPos, const QString& title, const QString& body, const QIcon& icon,
                         QWidget* widget);
    /// The visible tip, or null.
    static TRichToolTip* Current();
    /// Closes the visible tip.
    static void CloseCurrent();

    ~TRichToolTip() override;

    const QString& Title() const { return m_title; }
    QLabel* Label() const { return m_label; }
    QWidget* Widget() const { return m_widget; }
    /// How long the tip stays without being touched, in milliseconds.
    int ExpiryInterval() const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;

signals:
    void signalLinkActivated(QString url, QPointer<QWidget> associatedWidget, QString whatsThis);

private slots:
    void _MoveLabel(QPoint pos);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit TRichToolTip(QWidget* widget);

    void SetTexts(const QString& title, const QString& body);
    void PlaceTip(const QPoint& globalPos, QWidget* widget);
    void OnLabelPressed(QMouseEvent* ev);
    void Close();
    void Refit();
    void FitSize();
    QSize IconSize() const;

    QString m_title;
    QIcon m_icon;
    QLabel* m_label;
    TToolTipExpandEventFilter* m_expandFilter;
    int m_margin = 0;
    QBasicTimer m_hideTimer;
    QBasicTimer m_expiryTimer;
    QPointer<QWidget> m_widget;
    bool m_closing = false;
};
