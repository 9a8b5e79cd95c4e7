/*
 * Keeps a view-snapshot panel in step with the active document and runs its slot clicks.
 * AttachSnapshotButtons disarms recording, has UpdateSnapshotButtons refresh the slots, and
 * connects them on the first call only. A click on a wave panel goes to RecallOrRecordWave, which
 * looks up the active view at that moment instead of keeping the attached document. The record
 * toggle's checked state decides between recording and recalling, and also which slots are enabled
 * and whether the button blinks. The restore menu writes straight into the state that
 * ViewSnapshots() returns.
 */
#include "audio/widgets/snapshots/snapshot_buttons.h"

#include "audio/values/view_snapshots.h"
#include "qtx/commands/action.h"
#include "qtx/commands/registry_helpers.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/tool/effects/button_icon_flasher.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"
#include "wave/editor/wave_view.h"

#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

#include <array>

namespace {

// Size of both icon arrays. The loop in UpdateSnapshotButtons also stops here, so a longer action
// list cannot index past them.
constexpr int kSlotCount = 4;
constexpr int kBlinkMs = 200;

struct TSlotIcons {
    std::array<QIcon, kSlotCount> empty;
    std::array<QIcon, kSlotCount> filled;
};

const TSlotIcons& SlotIcons()
{
    // Built on the first call, because Qt pixmaps and icons need a running application object,
    // which static initialization at program start would not have.
    static const TSlotIcons icons = [] {
        // One name per slot, so slot 0 loads "number_round_1 16" and slot 3, the global one, the
        // "any" pair.
        const char* const names[] = {"1", "2", "3", "any"};
        TSlotIcons made;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const QString name = QString::fromLatin1(names[slot]);
            made.empty[size_t(slot)] =
                MakeThemeAwareIcon(GetNamedIcon(QStringLiteral("number_round_%1 16").arg(name)), nullptr, 1);
            made.filled[size_t(slot)] = GetSkinIcon(QStringLiteral("number_round_checked_%1 16").arg(name));
        }
        return made;
    }();
    return icons;
}

QString MenuText(const char* text)
{
    return QCoreApplication::translate("TMontage", text);
}

// Does nothing unless the active view is a wave view, since qobject_cast yields null for other
// types. Without a record toggle a click is a recall.
void RecallOrRecordWave(int slot, QAction* recordToggle)
{
    auto* view = qobject_cast<TWaveView*>(TWaveNotificationCenter::Instance().GetActiveView());
    if (!view)
        return;
    if (recordToggle && recordToggle->isChecked()) {
        if (TWave* wave = view->GetWave())
            RecordWaveSnapshot(slot, *wave, recordToggle);
    } else {
        RecallWaveSnapshot(slot, *view);
    }
}

// The lambda keeps a reference to the option, so the bool must outlive the action. It listens to
// triggered, which setChecked does not emit, so showing the initial state writes nothing back.
void AddOption(QMenu* menu, const char* text, bool& option)
{
    auto* action = new TAction(MenuText(text), menu);
    action->setCheckable(true);
    action->setChecked(option);
    QObject::connect(action, &QAction::triggered, action, [&option](bool checked) { option = checked; });
    menu->addAction(action);
}

} // namespace

void AttachSnapshotButtons(QObject* document, TSnapshotButtonGroup& group)
{
    if (group.recordToggle) {
        // Handlers of the toggle must not see this uncheck. UpdateSnapshotButtons below reads the
        // unchecked state and removes a running blinker.
        const QSignalBlocker blocker(group.recordToggle);
        group.recordToggle->setChecked(false);
    }
    UpdateSnapshotButtons(document, group);
    // Connecting again at each document change would make one click run the handler several times.
    if (group.connected)
        return;
    group.connected = true;
    // The kind is settled by the first document and captured by the handlers, so a group has to
    // stay with one kind of document.
    const bool montage = document && document->inherits("TMontage");
    for (int slot = 0; slot < group.slotActions.size(); ++slot) {
        QAction* action = group.slotActions[slot];
        QAction* toggle = group.recordToggle;
        QObject::connect(action, &QAction::triggered, action, [slot, toggle, montage] {
            if (montage) {
                // TODO(montage): record or recall the montage snapshot of the current montage view.
                return;
            }
            RecallOrRecordWave(slot, toggle);
        });
    }
}

void UpdateSnapshotButtons(QObject* document, TSnapshotButtonGroup& group)
{
    const TSlotIcons& icons = SlotIcons();
    const bool armed = group.recordToggle && group.recordToggle->isChecked();
    // The blinker is a QPointer that turns null when the flasher dies, so a repeated update while
    // armed does not start a second one.
    if (armed && !group.blinker) {
        QWidget* parent = group.recordToggle->parentWidget();
        if (QToolButton* button = parent ? FindToolButtonForAction(parent, group.recordToggle) : nullptr) {
            group.blinker =
                new TButtonIconFlasher(button, kBlinkMs, GetSkinPixmap(QStringLiteral("snapshot_red 16")), kBlinkMs);
            QAction* toggle = group.recordToggle;
            // If the flasher is destroyed while armed, recording is disarmed with it. With the
            // toggle as context, the connection ends when the toggle goes first.
            QObject::connect(
                group.blinker, &QObject::destroyed, toggle, [toggle] { toggle->setChecked(false); },
                Qt::DirectConnection);
        }
    } else if (!armed && group.blinker) {
        delete group.blinker.data();
    }

    int count = 0;
    bool globalValid = false;
    bool known = false;
    if (const auto* wave = qobject_cast<const TWave*>(document)) {
        count = wave->GetViewSnapshots().size();
        globalValid = ViewSnapshots().waveGlobalValid;
        known = true;
    } else if (document && document->inherits("TMontage")) {
        // TODO(montage): the size of the montage's snapshot list.
        globalValid = ViewSnapshots().montageGlobalValid;
        known = true;
    }
    for (int slot = 0; slot < group.slotActions.size() && slot < kSlotCount; ++slot) {
        QAction* action = group.slotActions[slot];
        const bool filled = known && (slot == kGlobalSnapshotSlot ? globalValid : slot < count);
        // While armed, the first free slot can be recorded too. With one snapshot and no global
        // one, slot 0 alone is enabled for recall; armed, slots 0, 1 and the global one are, while
        // slot 2 waits so that no gap arises.
        const bool enabled = known && (armed ? filled || slot == kGlobalSnapshotSlot || slot == count : filled);
        action->setEnabled(enabled);
        action->setIcon(filled ? icons.filled[size_t(slot)] : icons.empty[size_t(slot)]);
    }
}

void BuildSnapshotRestoreMenu(const TSnapshotButtonGroup& group, int kind)
{
    QMenu* menu = group.options;
    if (!menu)
        return;
    // Also deletes the old actions, which the menu owns, and with them their references to the
    // options.
    menu->clear();
    auto* title = new TAction(MenuText("Restore"), menu);
    title->setSeparator(true);
    menu->addAction(title);
    TViewSnapshotState& state = ViewSnapshots();
    if (kind == kMontageSnapshotMenu) {
        AddOption(menu, "Scroll Position and Zoom", state.restoreMontageView);
        AddOption(menu, "Cursor Position", state.restoreMontageCursor);
        AddOption(menu, "Audio Selection", state.restoreMontageSelection);
        AddOption(menu, "Clip Selection", state.restoreMontageClipSelection);
    } else {
        AddOption(menu, "Scroll Position and Zoom", state.restoreWaveView);
        AddOption(menu, "Cursor Position", state.restoreWaveCursor);
        AddOption(menu, "Audio Selection", state.restoreWaveSelection);
    }
}
