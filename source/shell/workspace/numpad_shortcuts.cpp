/*
 * Turns a number typed before a final key into a jump or a command, with one table feeding both
 * the working shortcuts and the list that shows them. InstallNumPadShortcuts joins table rows to
 * handlers by command key; a family without a handler is still listed but gets no shortcut. The
 * handlers look up the active document or main window anew on every call, then move the cursor or
 * playback themselves or trigger a command in the workspace's registry. For the list, a factory
 * builds the actions from an index and a final key that must be set before each creation.
 */
#include "shell/workspace/numpad_shortcuts.h"

#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "base/logging/log.h"
#include "documents/audio_object.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_keys.h"
#include "qtx/tool/widgets/numbered_shortcuts.h"
#include "shell/workspace/main_workspace.h"
#include "wave/document/wave_notification_center.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"

#include <QKeySequence>

namespace {

/// CD track start, CD track splice, loop start, exclusion start, region start, error start and correction start.
constexpr TMarkerKinds kStartMarkerKinds = 0xA954;

// The dynamic_cast yields null for a view whose document is not a TAudioObject, which callers
// treat like having no active view.
TAudioObject* ActiveDocument()
{
    if (auto* view = TWaveNotificationCenter::Instance().GetActiveView())
        if (auto* document = dynamic_cast<TAudioObject*>(view->GetDocument()))
            return document;
    // TODO(montage): the document of the active montage view.
    return nullptr;
}

TWaveControl* ActiveWaveControl()
{
    auto* view = qobject_cast<TWaveView*>(TWaveNotificationCenter::Instance().GetActiveView());
    return view ? view->MainControl() : nullptr;
}

// The index counts only markers that pass both the document's kind mask and the filter, in the
// order of the marker list. With index 1 and the markers hidden, shown, shown, the third one is
// the target.
void JumpToMarker(int index, TMarkerKinds filter)
{
    TAudioObject* document = ActiveDocument();
    if (!document || index < 0)
        return;
    const TMarkerKinds shown = document->GetMarkerKindMask() & filter;
    const TMarker* target = nullptr;
    int skipped = 0;
    for (const auto& marker : document->GetMarkers()) {
        // A marker's type is a bit number in the mask, so type 2 is tested with 0x4.
        if (!(shown & (TMarkerKinds(1) << int(marker->Type()))))
            continue;
        if (skipped++ == index) {
            target = marker.get();
            break;
        }
    }
    if (!target)
        return;
    const int64_t position = target->Position();
    // During playback the playback position jumps instead; the cursor and the scroll position stay
    // where they are.
    if (document->IsPlaying()) {
        document->RelocatePlaybackTo(position);
        return;
    }
    document->SetCursorPosition(position, 0);
    // TODO(montage): scroll the montage timeline when a montage view is active.
    TWaveControl* control = ActiveWaveControl();
    if (!control || !control->Scene())
        return;
    const int64_t first = control->Scene()->FirstVisible(), last = control->Scene()->LastVisible();
    // A visible target does not scroll the view; another is centred. With 1000 to 1999 visible,
    // position 5000 scrolls to 4500, while position 300 would give -200 and is held at 0.
    if (position < first || position > last)
        control->ScrollTo(std::max<int64_t>(0, position - (last - first + 1) / 2), 0, true);
}

void TriggerMainWindowCommand(const char* key)
{
    if (TMainWorkspace* window = TMainWorkspace::Instance())
        if (TActionRegistry* registry = window->Registry())
            registry->TriggerAction(key);
}

} // namespace

// The counts bound the numbers that handlers receive: 2 for the selection edges and 4 for the
// control windows match the cases handled below. Together they add up to 530 listed actions.
const TNumPadShortcut kNumPadShortcuts[13] = {
    {"ActNumShortcutRecallViewPreset", 4, Qt::Key_I}, {"ActNumShortcutRecordViewPreset", 4, int(Qt::CTRL) | Qt::Key_I},
    {"ActNumShortcutFileTab", 50, Qt::Key_F},         {"ActNumShortcutFileGroup", 20, Qt::Key_G},
    {"ActNumShortcutMarker", 99, Qt::Key_M},          {"ActNumShortcutRegionStart", 99, Qt::Key_R},
    {"ActNumShortcutSelectionEdge", 2, Qt::Key_S},    {"ActNumShortcutPluginInChainWindow", 15, Qt::Key_E},
    {"ActNumShortcutSelectTrack", 25, Qt::Key_T},     {"ActNumShortcutMuteTrack", 99, Qt::Key_U},
    {"ActNumShortcutSoloTrack", 99, Qt::Key_O},       {"ActNumShortcutControlWindow", 4, Qt::Key_W},
    {"ActNumShortcutRibbonTab", 10, Qt::Key_D},
};

// Compares the text of the keys, not their addresses. The result points into the constant table,
// so it stays valid and must not be deleted.
const TNumPadShortcut* FindNumPadShortcut(const char* commandKey)
{
    for (const TNumPadShortcut& row : kNumPadShortcuts)
        if (qstrcmp(row.commandKey, commandKey) == 0)
            return &row;
    static bool reported = false;
    if (!reported) {
        reported = true;
        qCWarning(LogCategoryNoGoZone).noquote() << FormatCodeLocation("FindNumPadShortcut", 279);
    }
    return nullptr;
}

void InstallNumPadShortcuts(QWidget* window)
{
    auto* workspace = qobject_cast<TMainWorkspace*>(window);
    // For a window of another class the workspace functors are empty and their families are
    // skipped below; the free functions are still installed.
    const std::pair<const char*, std::function<void(int)>> families[] = {
        {"ActNumShortcutRecallViewPreset", workspace ? workspace->GetRecallViewPresetFunctor() : nullptr},
        {"ActNumShortcutRecordViewPreset", workspace ? workspace->GetRecordViewPresetFunctor() : nullptr},
        {"ActNumShortcutFileTab", workspace ? workspace->GetActivateFileTabFunctor() : nullptr},
        {"ActNumShortcutFileGroup", workspace ? workspace->GetActivateFileGroupFunctor() : nullptr},
        // TODO(montage): "ActNumShortcutMuteTrack" and "ActNumShortcutSoloTrack".
        {"ActNumShortcutMarker", NumPadJumpToMarker},
        {"ActNumShortcutRegionStart", NumPadJumpToRegionStart},
        {"ActNumShortcutSelectionEdge", NumPadMoveCursorToSelectionEdge},
        // TODO(plugins): "ActNumShortcutPluginInChainWindow", once there are plug-in chain windows.
        // TODO(montage): "ActNumShortcutSelectTrack".
        {"ActNumShortcutControlWindow", NumPadActivateControlWindow},
        {"ActNumShortcutRibbonTab", workspace ? workspace->GetActivateRibbonTabFunctor() : nullptr},
    };
    for (const auto& [key, handler] : families) {
        const TNumPadShortcut* row = FindNumPadShortcut(key);
        if (row && handler)
            CreateNumberedShortcuts(window, row->count, row->finalKey, handler);
    }
}

TActionRegistry* ListNumPadShortcuts(QWidget*)
{
    auto* registry = new TActionRegistry(nullptr, "PureShortcuts", 0, QIcon());
    TNumShortcutActionFactory factory;
    for (const TNumPadShortcut& row : kNumPadShortcuts) {
        for (int number = 1; number <= row.count; ++number) {
            // The number becomes part of the key, so that the 99 marker actions, for instance,
            // have distinct keys.
            const TActionKey key = MakeActionKeyWithArgument(TActionKey(row.commandKey), QString::number(number));
            // One factory serves the whole loop, so its fields have to be set before CreateAction
            // reads them. The index is zero-based: number 1 has index 0.
            factory.index = number - 1;
            factory.finalKey = row.finalKey;
            registry->CreateAction(key, TActionKey(row.commandKey), nullptr, true, &factory);
        }
    }
    return registry;
}

TAction* TNumShortcutActionFactory::CreateAction(TActionRegistry* registry, QWidget* owner,
                                                 const TActionDescriptor* descriptor)
{
    // Without an owner the registry becomes the Qt parent, and the action is deleted with it.
    QObject* parent = owner ? static_cast<QObject*>(owner) : registry;
    auto* action = new TAction(parent, descriptor);
    action->setData(MakeNumberedKeySequence(index + 1, finalKey).toString(QKeySequence::NativeText));
    if (descriptor)
        if (const TAction::TGerm* germ = GetActionGerm(TActionKey(descriptor->key)))
            action->setProperty("_cm_SortKey", germ->text + QStringLiteral("%1").arg(index, 4, 10, QChar(u'0')));
    return action;
}

void NumPadJumpToMarker(int index)
{
    // Every bit is set, so the document's own mask alone decides which markers count.
    JumpToMarker(index, ~TMarkerKinds(0));
}

void NumPadJumpToRegionStart(int index)
{
    // Numbers count start markers only: other kinds lying between them do not use up a number.
    JumpToMarker(index, kStartMarkerKinds);
}

void NumPadMoveCursorToSelectionEdge(int index)
{
    if (!ActiveDocument())
        return;
    if (index == 0)
        TriggerMainWindowCommand("ActMoveCursorToStartSel");
    else if (index == 1)
        TriggerMainWindowCommand("ActMoveCursorToEndSel");
}

void NumPadActivateControlWindow(int index)
{
    static const char* const keys[] = {"ActControlWindow1", "ActControlWindow2", "ActControlWindow3",
                                       "ActControlWindow4"};
    // Guards the array access; an index outside 0 to 3 is ignored.
    if (index >= 0 && index < int(std::size(keys)))
        TriggerMainWindowCommand(keys[index]);
}
