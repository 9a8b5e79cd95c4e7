#pragma once

#include <qnamespace.h>

#include <array>
#include <cstdint>

// Modifiers for default shortcuts, so that a row reads {.shortcut = {kCtrl | Qt::Key_N}}, and one of two strokes
// {.shortcut = {kCtrl | Qt::Key_K, Qt::Key_P}}. Desktops take kMeta for themselves: use it only together with kCtrl.
inline constexpr int kShift = Qt::SHIFT;
inline constexpr int kCtrl = Qt::CTRL;
inline constexpr int kAlt = Qt::ALT;
inline constexpr int kMeta = Qt::META;

/// The bits of TActionDescriptor::flags.
struct EActionFlag {
    enum : uint64_t {
        Menu = 0x2,
        Checkable = 0x4,
        ButtonCheckable = 0x8,
        UpdatingSlot = 0x10, ///< The slot takes the action and the mode, and so can update the command's state.
        MainWindowCommand = 0x20,
        RefreshOnNewDocType = 0x40,
        HardwiredShortcut = 0x80,
        StandardKeyShortcut = 0x100, ///< The first key of the shortcut is a QKeySequence::StandardKey.
        InactiveDefaultShortcut = 0x200,
        Disposable = 0x400,
        QueuedSlot = 0x800,
        FileArgument = 0x1000,
        WithArgument = 0x2000,
        Developer = 0x4000,
        RefreshAfterExecution = 0x8000,
        NotifyUpdated = 0x10000,
        NotifyUpdatedLater = 0x20000,
        ToggleMessage = 0x40000,
        MainWindowParent = 0x80000,
        MainWindowRegistry = 0x100000,
        InitiallyDisabled = 0x200000,
        ApplicationMenuRole = 0x400000,
        InformerText = 0x800000,
        BoldText = 0x1000000,
        Untranslated = 0x2000000,
        Hidden = 0x4000000,
        InformerHook = 0x8000000,
        ArgumentInText = 0x10000000,
        TouchBarItem = 0x20000000,
        TouchBarDefault = 0x40000000,
        IconFromAction = 0x80000000,
    };
};

/// Where a command can be reached. The low byte tells variants apart; the product's contexts follow kContextScript.
enum EActionContext : int {
    kContextAnywhere = 0x100,
    kContextApplication = 0x200,
    kContextWorkspace = 0x300,
    kContextWindow = 0x400,
    kContextScript = 0x10000,
};

/// The framework's command groups. The product's start at 1000.
enum EActionGroup : int {
    kGroupGeneral = 0,
    kGroupFile,
    kGroupEdit,
    kGroupView,
    kGroupWindows,
    kGroupWorkspace,
    kGroupAnalysis,
    kGroupTools,
    kGroupOptions,
    kGroupHelp,
    kGroupCustom,
    kGroupLog,
    kGroupTasks,
    kGroupSwitcher,
    kGroupToolWindow,
    kGroupWorkspaceLayout,
    kGroupImport,
    kGroupExport,
    kGroupRibbon,
    kGroupProject,
    kGroupNumPadNavigation,
};

/// The static description of a command or menu, one row of a table that ends with a row whose key is null. Texts are
/// UTF-8 and untranslated; the registry translates them once per run. A row fits on a line or two:
///
///     {.key = "ActRenameDoc", .context = kContextWorkspace, .group = kGroupFile, .text = "Rename...",
///      .icon = "rename", .shortcut = {Qt::Key_F2}, .flags = EActionFlag::MainWindowCommand},
///
/// With StandardKeyShortcut the first stroke is a QKeySequence::StandardKey: {.shortcut = {QKeySequence::Copy}}.
struct TActionDescriptor {
    const char* key = nullptr;
    const char* defaultArgument = nullptr;
    int context = 0;
    int group = 0;
    int subGroup = -1;
    const char* alternativesGroup = nullptr;
    const char* translationContext = nullptr;
    const char* text = nullptr;
    const char* iconText = nullptr;
    const char* toolTip = nullptr;
    const char* statusTip = nullptr;
    const char* description = nullptr;
    const char* icon = nullptr;
    std::array<int, 4> shortcut = {}; ///< The strokes of one key sequence.
    uint64_t flags = 0;
};
