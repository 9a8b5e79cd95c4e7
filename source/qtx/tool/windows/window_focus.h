#pragma once

#include <QBasicTimer>
#include <QPointer>
#include <QWidget>

/// Brings a widget's window to the front once, after a delay. Meant to be a member of that window.
class TWindowActivator : public QObject {
public:
    enum EMode : int { kRaise = 0, kActivate = 1 };

    explicit TWindowActivator(QWidget* widget, bool actWhenHidden = false);

    /// Replaces a pending request.
    void ActivateLater(int delayMs, EMode mode);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QPointer<QWidget> m_widget;
    QBasicTimer m_timer;
    EMode m_mode = kRaise;
    bool m_actWhenHidden;
};

/// At its end, gives the keyboard back to the window and the widget that had it, if they still exist.
class TScopedFocusRestorer {
public:
    TScopedFocusRestorer();
    ~TScopedFocusRestorer();
    Q_DISABLE_COPY_MOVE(TScopedFocusRestorer)

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};

/// Shows a floating tool window only while the main window is active or is the current workspace. Meant to be a
/// member of the tool window.
class TAutoHideChildToolWindow : public QObject {
public:
    explicit TAutoHideChildToolWindow(QWidget* toolWindow);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QWidget* m_toolWindow;
    QBasicTimer m_timer;
};

/// Gives the focus to the widget or its nearest ancestor, within its window, that is enabled and has the policy.
void FocusFirstAcceptingAncestor(QWidget* widget, Qt::FocusPolicy policy, Qt::FocusReason reason);
