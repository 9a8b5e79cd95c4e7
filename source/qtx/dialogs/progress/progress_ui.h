#pragma once

#include <QMetaType>
#include <QString>

/// What a worker sees of the window that shows its progress. Any thread; notifications return at once and are shown in
/// their order.
class IProgressUi {
public:
    virtual bool IsCancelled() const = 0;
    virtual int GetBarCount() const = 0;
    virtual void NotifyProgress(int bar, double fraction) = 0;
    /// A count out of the bar's total.
    virtual void NotifyProgress(int bar, qint64 value) = 0;
    virtual void NotifyMessage(int bar, const QString& text) = 0;
    /// The window stays, with this text, until the user closes it.
    virtual void NotifySuccess(const QString& text) = 0;
    /// Closes the window as accepted.
    virtual void NotifyDone() = 0;

protected:
    ~IProgressUi() = default;
};

/// Tells acceptance tests how far the operation of a dialog is, under kProgressDialogStatusProperty.
enum class EProgressDialogStatus : int { None = 0, UnderWay = 1, Running = 2, Finished = 3 };
Q_DECLARE_METATYPE(EProgressDialogStatus)

inline constexpr char kProgressDialogStatusProperty[] = "_cm_ProgressDialogStatus";

/// The state of a background task, as the progress displays get it. Any value but 0 means that there is a task.
enum EProgressFlag : unsigned {
    kProgressRunning = 0x4,
    kProgressFinished = 0x8,
    kProgressEnded = 0x10,
    kProgressPaused = 0x20,
    kProgressStopping = 0x20000, ///< It was cancelled, and can be neither paused nor cancelled again.
};
