#pragma once

#include <QProgressBar>

class QAction;
class QStatusBar;
class QToolButton;
class TLabelWithPixmapBackground;
class TRemainingTimeEstimator;

/// A progress bar that opens the background-task window when clicked.
class TStatusProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

/// What the user asked of the task, as TStatusBarProgressControl::Update answers.
enum EStatusBarTaskAction : int { kTaskNothing = 0, kTaskCancel = 1, kTaskPause = 2, kTaskResume = 3 };

/// The task flags that the caller hands to Update.
enum EStatusBarTaskFlags : uint32_t { kTaskPausedFlag = 0x20, kTaskStoppingFlag = 0x20000 };

/// A compact progress display for a background task in a window's status bar: a bar, the elapsed and remaining
/// time, and buttons to pause and to cancel. The caller polls Update, which tells it what the user asked for.
/// Main thread.
class TStatusBarProgressControl : public QObject {
    Q_OBJECT

public:
    enum EParts : unsigned { kChangeVisibility = 1, kWithPause = 2, kWithCancel = 4 };

    TStatusBarProgressControl(QStatusBar* statusBar, QAction* cancelAction);
    ~TStatusBarProgressControl() override;

    void SetVisible(bool show, unsigned parts);
    /// An EStatusBarTaskAction.
    int Update(const TRemainingTimeEstimator& estimator, uint32_t flags);

    TStatusProgressBar* GetProgressBar() const { return m_progressBar; }
    QToolButton* GetPauseButton() const { return m_pauseButton; }
    QToolButton* GetCancelButton() const { return m_cancelButton; }
    TLabelWithPixmapBackground* GetInfoLabel() const { return m_infoLabel; }

public slots:
    void _PauseTask(bool status);
    /// Asks first whether the user means it, unless `askConfirmation` is false.
    void _CancelTask(bool askConfirmation = true);

private:
    enum ERequest : int { kAsked = 0, kAskedToResume = 2, kNothingAsked = 5 };

    QWidget* m_container;
    QToolButton* m_cancelButton;
    QToolButton* m_pauseButton;
    TStatusProgressBar* m_progressBar;
    TLabelWithPixmapBackground* m_infoLabel;
    int m_cancelState = kNothingAsked;
    int m_pauseRequest = kNothingAsked;
    uint32_t m_lastFlags = 1;
    bool m_active = false;
};
