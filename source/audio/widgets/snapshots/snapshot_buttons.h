#pragma once

#include <QList>
#include <QPointer>

class QAction;
class QMenu;
class QObject;
class TButtonIconFlasher;

/// The buttons of one view-snapshot panel: four slot actions in slot order (the active document's three, then the
/// global one), the record toggle that turns a slot click into a recording, and the menu of the restore options.
/// Filled by the panel builder; one for audio files and one for montages.
struct TSnapshotButtonGroup {
    QList<QAction*> slotActions;
    QAction* recordToggle = nullptr;
    QMenu* options = nullptr;
    QPointer<TButtonIconFlasher> blinker; ///< Blinks the record toggle's button while recording is armed.
    bool connected = false;
};

/// The kind of the restore-options menu of a montage panel; any other value is the audio file's.
inline constexpr int kMontageSnapshotMenu = 2;

/// Brings the panel in line with a document that has become the active one: disarms the recorder silently, updates
/// the buttons and, the first time, connects the slot buttons. Main thread.
void AttachSnapshotButtons(QObject* document, TSnapshotButtonGroup& group);
/// Enables the slots that can be recalled, or recorded while armed, gives each its empty or filled icon, and starts
/// or stops the blinking of the record toggle. The document may be null.
void UpdateSnapshotButtons(QObject* document, TSnapshotButtonGroup& group);
/// Refills the options menu with the current restore options.
void BuildSnapshotRestoreMenu(const TSnapshotButtonGroup& group, int kind);
