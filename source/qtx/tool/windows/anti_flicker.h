#pragma once

#include <QPointer>
#include <QVector>
#include <QWidget>

class TAntiFlickerCover;

enum EAntiFlickerMode : int {
    kNoAntiFlicker = 0,
    kFreezeWindowUpdates = 1,  ///< The target's whole window is not painted until the outermost scope ends.
    kSnapshotCover = 2,        ///< A picture of the target lies over it.
    kFadingSnapshotCover = 3,  ///< The same, fading out at the end.
    kSuspendWidgetUpdates = 4, ///< The target's updates are off until shortly after the outermost scope ends.
};

/// Hides the intermediate states of a part of the interface while it is rebuilt. Main thread.
/// Freezing runs the event loop at the end of the scope, and the covers at both ends, so anything may happen there.
class TScopedAntiFlicker {
public:
    /// The target may be null. `grabSource` is an ancestor whose pixels the cover shows in place of the target's own.
    TScopedAntiFlicker(EAntiFlickerMode mode, QWidget* target, QWidget* grabSource = nullptr, int durationMs = 100);
    ~TScopedAntiFlicker();
    Q_DISABLE_COPY_MOVE(TScopedAntiFlicker)

private:
    void Freeze();
    void Thaw();
    void Cover(QWidget* grabSource);
    void Uncover();

    QPointer<QWidget> m_target;
    QPointer<TAntiFlickerCover> m_cover;
    QMetaObject::Connection m_windowDestroyed;
    EAntiFlickerMode m_mode;
    int m_durationMs;
};

/// Counted calls nest: updates go off with the first and come back with the last. The widget may be null.
void SetWidgetUpdatesEnabled(QWidget* widget, bool enable, bool counted);

/// Lets the layout changes of the root and of all widgets below it reach their window, until shortly after the result
/// has been given to RestoreLayoutPropagationStops.
[[nodiscard]] QVector<QPointer<QWidget>> SuspendLayoutPropagationStops(QWidget* root);
void RestoreLayoutPropagationStops(QVector<QPointer<QWidget>> marks);
