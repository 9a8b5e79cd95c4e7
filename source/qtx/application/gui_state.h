#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>

#include <optional>

class QWidget;
class TProgressDialog;
class TScopedProgressBar;

/// What the framework offers. A product turns on the features that it has.
struct TGuiFeatures {
    bool mainWindowExtras = true; ///< Read by the base of the top-level windows.
    bool presetShortcuts = true;  ///< Preset boxes can turn a preset into a command with shortcuts.
    bool templates = true;        ///< Read by the dialog that creates a document from a template.
    bool keyShortcutEditing = false;
    bool touchBar = false;
    bool reserved = false;
    bool startupDialog = false;
    bool projects = false;
    bool fileGroups = false;
    bool workspaceLayouts = false; ///< Read by the main window.
    bool scripts = false;
    bool mainWindowTools = false; ///< Read by the main window.
    bool keywords = false;
    bool midiTriggers = false;
    bool menuCustomization = true;
    bool commandBarCustomization = true;
    bool twoStrokeShortcuts = true; ///< Read by the shortcuts dialog.
    bool tabSelection = false;      ///< Several file tabs can be selected.
    bool fileNameLists = false;     ///< Files can be picked through a text file that lists them.
};

/// A font that the first window of its kind sets and the others take over.
struct TSharedFont {
    QFont font;
    double pointSize = -1.0; ///< Negative until it is set.
};

/// What the windows tell each other through the application. Main thread.
struct TGuiState {
    bool started = false; ///< Until then command lines wait.
    bool mainWindowReady = false;
    bool earlyCommandLine = false; ///< The command line is being read before the settings are loaded.
    bool fileOpenReceived = false;
    bool themeChanged = false; ///< The colour theme was switched during this run.
    bool controlWindowMenus = true;
    bool wheelForwarding = false; ///< Wheel events that no widget takes go to the active editor.
    bool lockWorkspaceLayout = false;
    bool autoOpenSystemFileSelectorOnSaveAs = false;
    bool autoShowBackgroundTasks = false; ///< The preference "AutoTaskMon2".
    bool commandFeedback = false;         ///< Commands show their effect briefly beside the work area.

    int closingWindowCount = 0;  ///< Main windows that are handling their close event.
    int layoutBuildingCount = 0; ///< Nested layouts that are being built.
    qint64 tick100msCount = 0;

    QPointer<QWidget> closingWindow;
    QPointer<QWidget> activeView;        ///< A TDocView; set through TGuiApplication::SetActiveView.
    bool moveViewedFilesToFront = false; ///< A file that a view shows moves to the front of the history.
    bool saveAllWriterOption = false;    ///< Its negation is the writer flag of a save-all outside the save order.
    QPointer<TProgressDialog> progressDialog;
    TScopedProgressBar* progressScope = nullptr; ///< The innermost one.
    TSharedFont dialogFont;
    TSharedFont messageBoxFont;

    /// Top-level windows whose update requests are dropped, each with the number of scopes that froze it.
    QHash<const QObject*, int> frozenWindows;
    /// The main windows other than the application's, the most recently raised first.
    QList<QPointer<QWidget>> mainWindowZOrder;
};

/// What the event dispatch has seen of the user's input. Times are milliseconds of the process clock. Main thread.
struct TInputRecord {
    int notifyDepth = 0;
    int eventDepth = 0;
    /// The type of the outermost event while that is a press or release of a key or button, else 0.
    int currentInputEventType = 0;
    int lastInputEventType = 0;

    Qt::KeyboardModifiers rawModifiers; ///< Of the last key, wheel or mouse event, before their translation.
    bool escapeHeld = false;
    bool inShortcut = false;
    bool painted = false; ///< Set by every paint event; its reader clears it.

    QPointer<QObject> pressedObject; ///< Until the button is released.
    qint64 pressTime = 0;
    QPoint pressPosition; ///< Global.
    Qt::MouseButton pressButton = Qt::NoButton;
    bool popupAtPress = false;
    qint64 pressOrReleaseTime = 0;
    Qt::MouseButton pressOrReleaseButton = Qt::NoButton;

    /// Double clicks up to this time are dropped; 0 for none.
    qint64 doubleClickSwallowDeadline = 0;
    /// Set by a drag source just before its drag. A drop right after it is taken for a slip of the hand.
    std::optional<qint64> dragStartTime;
};
