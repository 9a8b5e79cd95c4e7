#pragma once

#include "qtx/application/application.h"
#include "qtx/application/controllable_parameter_proxy.h"
#include "qtx/application/gui_state.h"
#include "qtx/application/scriptable.h"
#include "qtx/commands/action_key.h"

#include <QIcon>

#include <functional>

class QAction;
class QMenu;
class QMouseEvent;
class TAbstractContextData;
class TActionInformer;
class TAssistant;
class TDocFactory;
class TDocManager;
class TDocView;
class TDocument;
class TFileNameList;
class TLatentSubjectConnection;
class TMasterTimer;
class TMidiEvent;
class TModernStyle;
class TProject;
class TThreadControllerModel;
class TWindowManager;
struct TFileItem;
struct TFileNameUnion;
struct TIconColors;
struct TLineEditMenuGerm;
struct TMenuReference;
struct TPickedStuff;
struct TStartupSetup;
struct TStockResources;

/// The id of the worker thread of a background task.
using TTaskSessionId = quint64;

/// What the product knows about the templates that it ships for one kind of document, by template name.
struct TTemplateItemTexts {
    std::vector<std::pair<QString, int>> ranks;
    std::vector<std::pair<QString, QString>> texts; ///< Shown instead of the names; sorted by name.
};

/// The windowed layer of the application object. It owns what every window needs from the start, sees every event
/// before its receiver does, and asks the product, through its virtual operations, what the framework cannot know.
/// Main thread, except where an operation says otherwise.
class TGuiApplication : public TApplication, public TAbstractControllableParameterProxy, public TScriptable {
    Q_OBJECT

public:
    enum EMouseButtonPhase : int { kButtonPressed = 2, kButtonReleased = 3 };

    TGuiApplication(const TAppStartupInfo& info, int& argc, char** argv);
    ~TGuiApplication() override;

    /// Null while there is no application object. Any thread.
    static TGuiApplication* GetInstance() { return s_guiInstance; }

    void PostCtorInit() override;
    void PreDtorDeinit() override;
    bool notify(QObject* receiver, QEvent* event) override;

    TGuiFeatures& Features() { return m_features; }
    TGuiState& State() { return m_state; }
    TInputRecord& Input() { return m_input; }

    /// True once start-up has finished and for as long as no layout is being built.
    bool IsReady() const { return m_state.started && m_state.layoutBuildingCount == 0; }
    /// True while a main window handles its close event, and once quitting is irreversible.
    bool IsClosingOrQuitting() const;

    /// Start-up switches, read once.
    bool IsDeveloperUi() const;
    int GetTabSelection() const;
    const QString& GetBetaHelpUrl() const;

    TDocManager* GetDocManager() const;
    /// The view that has the user's attention; null when there is none.
    TDocView* GetActiveView() const;
    /// Keeps the view weakly and tells the document manager's listeners, among them the notification centre of each
    /// document kind, which take it as their current view when it is of their kind. Null: no view is active.
    void DefineActiveView(TDocView* view);
    /// The view, current in a tab group that was just set up, becomes the last view of its kind's notification
    /// centre unless that centre's last view is still alive. Nothing is emitted.
    virtual void RememberLastView(QObject* view);
    TProject* GetProject() const;
    TWindowManager* GetWindowManager() const;
    TThreadControllerModel* GetThreadControllerModel() const;
    TStockResources& GetStockResources() const;
    /// Null before PostCtorInit, and in a run without windows.
    TModernStyle* GetModernStyle() const;
    /// Set by the product, which keeps the ownership.
    TActionInformer* GetActionInformer() const;
    void SetActionInformer(TActionInformer* informer);
    /// Set by the product; deleted in PreDtorDeinit.
    TAssistant* GetAssistant() const;
    void SetAssistant(TAssistant* assistant);
    /// The application's main window, which announces itself; null while there is none.
    QWidget* GetMainWindow() const;
    void SetMainWindow(QWidget* window);

    TMasterTimer& GetMasterTimer() const;
    /// Marks the application as started and starts the master timer, unless it runs already.
    void SetStarted();
    /// Keeps a subscription until the application is destroyed.
    void HoldConnection(TLatentSubjectConnection connection);

    /// The modifiers of the last input event, with those that remote controls hold.
    Qt::KeyboardModifiers GetEffectiveModifiers();
    /// When the window system last sent an event, in milliseconds of the process clock. Any thread.
    qint64 GetLastActivityTime() const;
    /// Runs the callback at the next mouse event without a pressed button, if its owner still exists then.
    /// An owner has at most one callback; the first stays.
    void AddMouseReleaseCallback(QObject* owner, std::function<void()> callback);
    /// A press and a release of the key for the focus widget, or else the main window. It can fire a shortcut.
    void SimulateKey(int key, Qt::KeyboardModifiers modifiers = {});

    /// The parent for a message box; may be null.
    QWidget* GetGoodModalParent();
    /// Hides the tagged windows that stay on top and would cover `reference`, or shows them again. Calls nest.
    void UpdateTopWindows(bool show, QWidget* reference = nullptr, bool honourAlwaysTag = false);
    void HideOtherTopWindows(bool show, QWidget* except, bool raiseWorkspace);
    static void SetTopAlwaysWindow(QWidget* window, bool on);
    void CloseTransientPopups();
    /// `keys` are separated by vertical bars.
    void EmitCommandBarCustomization(const QString& keys, bool standard, bool custom);

    void SplahScreen();
    void FinishSplashScreen();
    bool IsStartupScreenEnabled() const;
    void SetStartupScreenEnabled(bool enabled);

    /// True when the project was opened empty.
    bool OpenStartupProject(const TStartupSetup& choice);
    /// One entry for each document that the files make up. Files of no known kind are left out.
    std::vector<TFileNameUnion> CollectDroppedFiles(const TFileNameList& files);

    /// Callbacks stay for the life of the application. The first kind runs before the icon caches are cleared.
    void AddThemeAboutToChangeCallback(std::function<void()> callback);
    void AddThemeChangedCallback(std::function<void()> callback);

    /// Switches the colour theme. Returns the previous id, or -1 when nothing changes.
    virtual int SetThemeId(int id);
    /// The colour editor has applied its colours.
    virtual void ThemeColorsEdited();
    /// The folder name of a theme id that the framework does not know.
    virtual QString GetCustomName(int themeId);
    virtual void SyncCursorColor();
    /// Called after the icon caches were cleared.
    virtual void RebuildCursors();

    /// The icon effect flags for icons in this object, which may be null.
    virtual int GetIconColorRole(QObject* object);
    virtual TIconColors GetThemeAwareIconColors(QObject* object);
    virtual TIconColors GetDualColorIconColors(QObject* object);
    /// Asked for icon names that begin with "$".
    virtual QString ResolveIconName(const QString& name);
    /// Asked for icon names that begin with "@".
    virtual QPixmap MakeMissingPixmap(const QString& name, const QSize& size);
    virtual QIcon GetMainWindowIcon();
    virtual QIcon GetSmallApplicationIcon();
    virtual QIcon GetDefaultIcon();

    /// A long operation has ended; `onMainThread` when it kept the user waiting.
    virtual void ProgressEnded(int elapsedMs, bool onMainThread);
    /// Whether a factory preset or preset folder is listed.
    virtual bool AcceptPresetEntry(const QString& relativePath, bool isFolder);
    virtual TTemplateItemTexts TemplateItemTexts(int documentKind);
    /// Called before two or more files of one kind are opened together, in the order in which they will open.
    virtual void BeforeOpeningFiles(TDocFactory& factory, const TFileNameList& files);
    /// May merge the files that form one document before they are opened.
    virtual void CollectFilesForFactory(TDocFactory& factory, TFileNameList& files);
    /// One entry for each document that these files of the factory's kind make up.
    virtual std::vector<TFileNameUnion> DropItemsForFactory(TDocFactory& factory, const TFileNameList& files);
    /// Whether documents of this kind are named with their file extension.
    virtual bool TestDocumentKind(const QByteArray& kindName);
    /// The base name of the file that holds a document's view settings; empty for none.
    virtual TFileName ResolveFileName(const QByteArray& kindName, const TFileName& fileName);
    /// Whether the settings of this view are saved.
    virtual bool AcceptsViewRequest(TDocView& view);
    /// Lets the user pick among the recent or the favourite files; a selection mode of 1 allows several.
    virtual TFileNameList ChooseFiles(QWidget* parent, bool favourites, const QByteArray& kindName, int selectionMode);
    /// True before and false after the system's file dialog.
    virtual int SystemFileSelectorActive(bool active);

    /// Opens the tokens that name existing files.
    virtual ECommandLineResults interpretCommandLineTokens(const QStringList& tokens);
    ECommandLineResults _interpretCommandLine(const QString& commandLine) override;

    /// Whether commands of the two contexts can be reachable at once, so that equal shortcuts conflict.
    virtual bool ContextsOverlap(int a, int b);
    /// Asked for the conditional entries of a menu seed.
    virtual bool AcceptMenuSeedEntry(const QByteArray& key, const QByteArray& menuPath);
    /// Adds the product's keywords to a table from keyword to command key.
    virtual QHash<QString, QByteArray> AdjustHash(QHash<QString, QByteArray> keywords);
    /// An extra sub-menu for a file picker menu that is about to show, or null.
    virtual QMenu* FillFilePickerMenu(QWidget* picker, const QByteArray& kindName, int selectionMode,
                                      const std::function<void(const TPickedStuff&)>& deliver);
    /// Adds the product's entries to the context menu of a file tab. True asks for a separator after them.
    virtual bool FillFileTabMenu(QMenu* menu, TDocFactory* factory, TDocument* document,
                                 const QList<TFileItem*>& selectedItems);
    /// The entry "Info" of a file tab's context menu was chosen.
    virtual void RunFileTabMenuAction(TDocument* document);
    /// Adds the product's sections, as far as `parts` asks for them, to the menu of an edit box.
    virtual void LineEditEdited(QWidget* edit, TLineEditMenuGerm* germ, int parts,
                                const std::shared_ptr<TAbstractContextData>& context);

    virtual void OnMouseEvent(QMouseEvent* event);
    /// `phase` is an EMouseButtonPhase.
    virtual void MouseButtonPhase(int phase);
    virtual void WidgetShown(QWidget* widget);
    /// The widget for wheel events that no other took; may be null.
    virtual QWidget* GetWheelReceiver();
    /// The modifiers of every key, wheel and mouse event pass through here.
    virtual Qt::KeyboardModifiers TranslateModifiers(Qt::KeyboardModifiers modifiers);
    /// The ESpeed that the held modifiers stand for: fine with Shift alone, coarse with Alt alone.
    virtual int GetModifierMode();
    virtual void SendMidiMessageAsKey(const TMidiEvent& event);

    virtual void OnGuiTimerTick();
    virtual void OnGuiTimer100ms();
    virtual void OnGuiTimer1000ms();

    /// 2, 3 or 4 by the width of the primary screen: the largest number of file tab groups.
    virtual int GetScreenSizeClass();
    virtual QWidget* GetFocusedTopWidget();
    virtual QWidget* FindWindowByName(const QByteArray& name);
    virtual QWidget* ShowToolWindow(const QByteArray& name, int showState = 0, bool onlyIfUnset = false);
    virtual int FindDockWindowSortIndex(const QByteArray& windowName);
    virtual void ShowAboutWindow();
    virtual void MainWindowAboutToClose();
    virtual void CloseAuxiliaryWindows();

    virtual void ApplicationActivationChanged(bool active);
    /// Reported only while the application is active, or once when it becomes so.
    virtual void ClipboardChanged();
    virtual void ActivateCurrentWorkspace();
    virtual void LinkActivated(const QString& url, QPointer<QWidget> associatedWidget, const QString& whatsThis);
    virtual void QuitApplication();
    virtual void ActivationChanged();
    virtual void ActivationChanged2();

    /// Everything else that this layer holds. Defined in gui/gui_parts.h, for the files of this area only.
    struct TParts;

signals:
    void signalGeneralWindowLayoutEnded();
    void signalUpdatedKeywordList();
    void signalMenuCustomization(const TMenuReference& reference);
    void signalCommandBarCustomization(const TActionKey& menuKeyName, bool standard, bool custom);
    void signalNewDialogFontSize();
    void signalNewRecentFolder();
    void signalShortcutHooker(QWidget* widget);
    void signalMenuMadeVisible(QMenu* menu, bool visible);
    void signalNewWorkspace(bool restoreLayoutContext);
    void signalEndDragging();
    void signalWhatsThisActivated(bool entered);

public slots:
    void _WarnNotImplemented();
    void _ExitWhatsThis();
    void _ActivateCurrentWorkspace();
    void _LinkActivated(const QString& url, QPointer<QWidget> associatedWidget, const QString& whatsThis);
    ECommandLineResults _processPendingCommandLine();
    void _EnterWhatsThis();
    void _InfoAboutPreferredAnswers(bool show = true);
    void _Quit();
    void _RaiseActiveModalWindow();

    void _ActionHovered(QAction* action);
    /// For a menu's aboutToShow: disables its sub-menus that have no usable entry.
    void _DisableUnusedSubMenus();
    void _LastWindowClosed();
    void _ItemViewShortcut(int shortcut);
    void _TempActivatedMessage();
    void _TempDeactivatedMessage();
    void _TempSuccessMessage();
    void _TempInfoMessage(const QString& in_mess, int timeDuration);
    void _TempWarningMessage(const QString& in_mess, int timeDuration);

protected:
    bool event(QEvent* event) override;
    void customEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void _SystemClipboardUpdated_HL();
    void _ActivationChanged();
    void _ActivationChanged2();
    void _NewVisibleThreadController(TTaskSessionId id);
    void _NoMoreVisibleThreadController();
    void _SetUpdatesEnabled(const TAsynchroProcedure& proc);

private:
    static TGuiApplication* s_guiInstance;

    TGuiFeatures m_features;
    TGuiState m_state;
    TInputRecord m_input;
    std::unique_ptr<TParts> m_gui;
};

/// Shows a short-lived tip at the mouse pointer, once the current event has been handled. Any thread; does nothing
/// without an application object.
void PostTempInfoMessage(const QString& text, int durationMs = 2000);
void PostTempWarningMessage(const QString& text, int durationMs = 2000);
