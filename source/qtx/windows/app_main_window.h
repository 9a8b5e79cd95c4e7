#pragma once

#include "qtx/windows/doc_workspace.h"
#include "qtx/windows/startup_setup.h"

#include <QSet>
#include <QUuid>

class IPrevNextTabBar;
class QMenu;
class TWindowLayoutConfig;

/// The tab cycling of a file tab group.
using TTabCycler = IPrevNextTabBar;

/// The application main window: the one document workspace that the program opens at start and whose closing ends
/// the program. A zero-delay timer runs the start-up procedure once the event loop runs; the window offers the quit
/// commands and the window-level commands of tab cycling, closing the current tab, focus and stay on top. The main
/// workspace derives from it and answers its hooks. Main thread.
class TAppMainWindow : public TDocWorkspace {
    Q_OBJECT

public:
    TAppMainWindow(QWidget* parent, const QString& title, const TActionKey& registryKey, const TActionKey& menuBarKey,
                   int featureFlags);
    ~TAppMainWindow() override;

    /// The application main window, or null.
    static TAppMainWindow* GetInstance();
    /// The start-up setup that was chosen last; its opcode is stored with the settings.
    static TStartupSetup& RememberedStartupSetup();
    /// The start-up opcode that the command line chose; 0 for none.
    static int& CommandLineStartupOpcode();

    /// The setup being carried out while the start-up procedure runs; null otherwise.
    TStartupSetup* CurrentStartupSetup() const { return m_currentStartupSetup; }
    bool IsLayoutRestored() const { return m_layoutRestored; }
    bool IsStayOnTop() const { return m_stayOnTop; }

    QAction* GetActivationAction() override;
    QWidget* GetBackstageView() override;
    bool DropFiles(int dropAction, const TDocViewPlacement& placement, const QMimeData* data,
                   Qt::KeyboardModifiers modifiers) override;

    /// The host query: the key of the file tab group to host a view of a document of the kind `mode`, in the file
    /// group or, with `inFileGroupOnly` false, in any; empty when there is none.
    virtual QByteArray FindHostTabGroupKey(const QUuid& fileGroupId, bool inFileGroupOnly, int mode);

    virtual void UpdateWorkspaceState() {}
    virtual void ApplyDocumentKind(int) {}
    virtual void KeyReleased(int) {}
    virtual void FinishDocumentOpening() {}
    virtual QMenu* CreateDocumentKindMenu(QWidget*) { return nullptr; }
    /// The tab cycling of the edit area's active file tab group; null without one.
    virtual TTabCycler* GetTabCycler();
    virtual void InitApplicationWindow() {}
    virtual void DoBeforeRestoreLayout() {}
    virtual void doAfterRestoreLayout();
    virtual void QuitWithoutQuestions();
    /// Applies the factory layout: also the layout of a first start and the fallback for a damaged one.
    virtual void ApplyFactoryDefaultLayout() {}
    virtual void ApplyAlternativeLayout() {}
    /// The ribbon control of the edit area and the transport bar below or above it; null when there is none.
    virtual QWidget* CreateRibbonControl(QWidget*) { return nullptr; }
    virtual QWidget* CreateTransportBar(QWidget*) { return nullptr; }
    virtual void RunStartupDialog(TStartupSetup* setup, bool* remember, bool* cancelled);
    virtual void ShowOnlineHelp();

    /// Chooses what to do at start-up, applies the layout and opens what the setup asks for. False quits.
    bool SelectStartupProcedure();

signals:
    void signalUpdatedTabSelection(QSet<QUuid> selection);

public slots:
    void _ActFocusOnWorkspace();
    void _ActOpenClipboardFiles();
    void _ActToggleRibbonFolding();
    void _ActCloseWindow();
    void _ActCloseWindow2() { _ActCloseWindow(); }
    void _ActNextTab();
    void _ActPrevTab();
    void _ActNextTabWin() { _ActNextTab(); }
    void _ActPrevTabWin() { _ActPrevTab(); }
    void _ActWhatsThis();
    void _ActLockWorkspaceLayout();
    void _ActExitApp();
    void _ActExperienceBoardDialog();
    void _ActDumpShortcutMap();
    void _ActHeapStat() {}
    void _ActOnlineHelp();
    void _ActKeywordFocus();
    void _ActStayOnTop();
    void _ActOpenSpecifiedFileGroup();
    void _ActOpenSpecifiedProject();

private slots:
    void _SystemClipboardUpdated();
    void _NewWorkspaceSignaled(bool) {}

protected:
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    /// Steps the active file tab group's current tab by one, wrapping round.
    void CycleTab(int step);

    bool m_layoutRestored = false;
    TStartupSetup* m_currentStartupSetup = nullptr;
    int m_startupTimer = 0;
    int m_settleTimer = 0;
    int m_layoutRestoreDepth = 0;
    bool m_stayOnTop = false;
};
