#pragma once

// Dynamic properties that steer the application's event dispatch and window stacking.
// Unless a value is named, it is the presence of the property that counts.

/// A window that stays on top and is hidden while a dialog would lie under it.
inline constexpr char kTopWindowTagProperty[] = "_cm_TopWindowTag";
inline constexpr char kTopAlwaysWindowTagProperty[] = "_cm_TopAlwaysWindowTag";
/// The number of nested dialogs that keep the window hidden.
inline constexpr char kAutoHiddenLevelProperty[] = "_cm_AutoHiddenLevel";
inline constexpr char kHiddenTopWindowProperty[] = "_cm_HiddenTopWindow";
inline constexpr char kCurrentWorkspaceProperty[] = "_cm_CurrentWorkspace";
/// Message boxes do not take this window as their parent.
inline constexpr char kNotGoodModalParentProperty[] = "_cm_NotGoodModalParent";
/// The widget takes the back and forward mouse buttons, also for its children.
inline constexpr char kUseXMouseButtonProperty[] = "_cm_UseXMouseButton";
/// True: the widget under the pointer gets a mouse move whenever a modifier key goes down or up.
inline constexpr char kKeyModMouseMoveProperty[] = "_cm_KeyModMouseMove";
/// A new layout of this widget does not lay out its ancestors again.
inline constexpr char kStopLayoutPropagationProperty[] = "_cm_StopLayoutPropagation";
/// Return and Enter give the focus back to the main window's current file.
inline constexpr char kReturnKeyLeadsToExternFocusProperty[] = "ReturnKeyLeadsToExternFocus";
/// The widget or an ancestor has a slot _ToolTipRequest(QWidget*, QHelpEvent*) that returns a TToolTipData.
inline constexpr char kDynamicToolTipProperty[] = "_cm_DynamicToolTip";
