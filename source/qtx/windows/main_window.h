#pragma once

#include "base/file_names/file_name_list.h"
#include "base/streams/window_state_record.h"
#include "qtx/commands/action_key.h"

#include <QByteArray>
#include <QMainWindow>
#include <QString>
#include <QVector>

#include <memory>

class QToolBar;
class TAction;
class TActionRegistry;
class TMenu;
class TMenuCommandBarBuilder;
class TTaggedInputStream;
class TTaggedOutputStream;

/// The title and page of a window's help.
struct THelpToken {
    QString title;
    QByteArray page; ///< The help page, optionally ending in ".html".
};

/// The base of every top-level window: its own command registry, its place in the process-wide list of main windows
/// (most recently activated first), the window-level commands, its command bars, the window-state record that layouts
/// store, and the quit procedure that runs when the last application window closes. Deletes itself when closed.
/// Main thread.
class TMainWindow : public QMainWindow {
    Q_OBJECT

public:
    /// An empty registry key gives the window no command registry.
    TMainWindow(QWidget* parent, const TActionKey& registryKey, int menuContext, Qt::WindowFlags flags,
                const QString& title, const char* windowKey, const TActionKey& menuBarKey, int builderOption,
                int featureFlags);
    ~TMainWindow() override;

    /// The main windows, most recently activated first; the main workspace keeps the place it got first.
    static QList<TMainWindow*>& MainWindowList();

    TActionRegistry* Registry() const;
    /// Builds the window's menu bar and command bars; owns the registry.
    TMenuCommandBarBuilder& MenuBuilder() const { return *m_builder; }
    const QByteArray& WindowKey() const { return m_windowKey; }
    const TActionKey& MenuBarKey() const { return m_menuBarKey; }
    int FeatureFlags() const { return m_featureFlags; }
    const QString& Title() const { return m_title; }
    const QByteArray& FileMenuKey() const { return m_fileMenuKey; }
    void SetFileMenuKey(const QByteArray& key) { m_fileMenuKey = key; }
    int StateBeforeFullScreen() const { return m_stateBeforeFullScreen; }
    void SetStateBeforeFullScreen(int state) { m_stateBeforeFullScreen = state; }
    int ClosingState() const { return m_closingState; }
    void SetClosingState(int state) { m_closingState = state; }
    bool IsClosed() const { return m_closed; }
    const QVector<QToolBar*>& CommandBars() const { return m_commandBars; }

    /// Runs the command key in the window that owns it once the event loop is idle again.
    void DeferCommand(const QByteArray& key);

    virtual QAction* GetActivationAction();
    virtual QObject* GetForwardTarget(TAction* action, const QVariant& argument);
    virtual THelpToken GetHelpToken(bool withHtmlSuffix);
    virtual void PopupOpenMenu(const QPoint& globalPos);
    virtual void PopupNewMenu(const QPoint& globalPos);
    /// The menus of new and of opened files that the window offers; null here.
    virtual TMenu* GetNewFileMenu() { return nullptr; }
    virtual TMenu* GetOpenFileMenu() { return nullptr; }
    virtual void MenuCreated(QMenu* menu, const QByteArray& menuKey);
    /// The window's ribbon; null here.
    virtual QWidget* GetRibbon();
    virtual void SaveInnerStates(TTaggedOutputStream& stream, const char* windowKey, int index);
    virtual bool RestoreInnerStates(TTaggedInputStream& stream, const char* windowKey, int index);
    virtual void ActivationChanged(bool active);

    TWindowStateRecord SaveWindowState();
    /// False for a missing record or unreadable geometry or dock state; what could be applied stays applied.
    bool RestoreWindowState(const TWindowStateRecord* record, bool* sameScreenState);

    void addToolBar(Qt::ToolBarArea area, QToolBar* bar);
    void addToolBar(QToolBar* bar);
    /// A bar that is not among the window's command bars is left alone.
    void removeToolBar(QToolBar* bar);

public slots:
    virtual void _SetBestFocus();
    void _ActActivateMainWindow();
    void _ActivateWindow();
    void _ActSaveGlobalDefaultLayout();
    void _ActExploreMultiLayoutPresets();
    int _UpdateFileMenu();
    virtual void _ActActivateWindow();
    virtual void _ActAbout();
    void _ActSaveAll();
    virtual void _ActFolderPref();
    virtual void _Help();
    void _ActCheckHelpLink();
    virtual void _ActCallDevelopmentFunction1();
    virtual void _ActCallDevelopmentFunction2();
    virtual void _ActCallDevelopmentFunction3();
    void _ActDumpObjectStructure();
    void _ActDumpLayoutStructure();
    virtual void _ActHelpAboutCurrentWindow();
    void _ActHelpAboutWindow();

protected slots:
    virtual bool _WantedFiles(int fileAction, int docType, TFileNameList files);
    void _ForwardActionSimple();
    void _ForwardAction();

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    /// The close of the base, marking the window closed.
    void LetCloseThrough(QCloseEvent* event);
    /// Whether the answered command slot runs for a state request; sets the state when it does.
    bool UpdateState(bool enabled, int checked = 255);

private:
    void SortCommandBars();
    void RunQuitProcedure(QCloseEvent* event);

    std::unique_ptr<TMenuCommandBarBuilder> m_builder;
    QByteArray m_fileMenuKey;
    QByteArray m_windowKey;
    TActionKey m_menuBarKey;
    QVector<QToolBar*> m_commandBars;
    QString m_helpTitle;
    QByteArray m_helpPage;
    QString m_title;
    int m_stateBeforeFullScreen = 0;
    int m_featureFlags;
    int m_closingState = 0;
    bool m_oneShot = false;
    int m_deferredTimer = 0;
    QByteArray m_deferredCommand;
    bool m_closed = false;
};

/// The exit depth of the application main window: above 0 while its quit command closes it.
int& AppExitDepth();
