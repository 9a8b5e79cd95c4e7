#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QTextDocument;

/// The mode object: it exists exactly while What's This mode is on, filters the application's events and polls the
/// control under a resting mouse.
class TWhatsThisPrivate : public QObject {
public:
    explicit TWhatsThisPrivate(bool interactive);
    ~TWhatsThisPrivate() override;

    static TWhatsThisPrivate* Instance();

    bool eventFilter(QObject* object, QEvent* event) override;
    void SetCursor(bool help);

    int overrideCount = 0;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    bool HandleKey(QWidget* widget, QKeyEvent& event);
    void HandleMove(QWidget* widget, QMouseEvent& event);
    void OnRest();
    void StartHideTimer();
    void StopTimer(int& timer);

    int m_hideTimer = 0;
    int m_hoverTimer = 0;
    QPoint m_lastPosition;
    bool m_interactive;
};

/// The one bubble that shows a What's This text, above everything. Deletes itself when closed.
class TWhatsThisWidget : public QWidget {
public:
    TWhatsThisWidget();
    ~TWhatsThisWidget() override;

    static TWhatsThisWidget* Instance();
    void SetText(const QString& text, bool linkStyle, QWidget* widget);
    const QString& Text() const { return m_text; }
    bool IsLinkStyle() const { return m_linkStyle; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString AnchorAt(const QPoint& position) const;

    QPointer<QWidget> m_widget;
    QString m_text;
    QTextDocument* m_document;
    QString m_anchor;
    QPixmap m_background;
    int m_shadowWidth = 6;
    bool m_pressed = false;
    bool m_linkStyle = false;
};

/// Whether the widget has help at the position: it answers the help query, or the search finds a link.
bool HasWhatsThisHelp(QWidget* widget, const QPoint& globalPosition);
/// Sends the widget a help query; true when it was accepted.
bool QueryWhatsThis(QWidget* widget, const QPoint& globalPosition);
