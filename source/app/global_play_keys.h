#pragma once

#include <QString>

class QKeyEvent;
class QWidget;

/// What a key does for the transport from anywhere in the application: keypad Enter plays or starts, keypad 0
/// stops, Space plays, unless the widget with the focus needs the key for itself.
enum class EGlobalPlayKey { None, Play, Start, Stop, FocusItemView };

struct TGlobalPlayKey {
    EGlobalPlayKey action = EGlobalPlayKey::None;
    int playMode = 0;   ///< For Play.
    bool taken = false; ///< The key does not reach the widgets.
    const char* logText = nullptr;
};

/// `lastPressedKey` is the key of the last press before this event; `pluginDialogs` the generic plug-in editors
/// that run a modal dialog. Main thread.
TGlobalPlayKey ClassifyGlobalPlayKey(const QKeyEvent& event, QWidget* focus, int lastPressedKey, int pluginDialogs,
                                     bool mainWindowActive);

/// The play mode that the exact set of modifiers of the Enter key asks for.
int PlayModeOfModifiers(Qt::KeyboardModifiers modifiers);

/// Whether the text of the widget can be edited, which keeps the keys for it.
bool IsEditableTextWidget(const QWidget* widget);
