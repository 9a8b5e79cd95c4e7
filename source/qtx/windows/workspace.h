#pragma once

#include "qtx/docking/dock_site_layout.h"
#include "qtx/windows/main_window.h"

#include <QPointer>

class TDockSite;
class TDocument;

/// The layout of one workspace window: its key, window state and dock-site arrangement, and whether it is hidden.
struct TWorkspaceLayout {
    QByteArray key;
    TWindowStateRecord windowState;
    TDockSiteLayout dockSite;
    bool hidden = false;

    void Write(TTaggedOutputStream& stream, const char* name, int index) const;
    /// False, with the record unchanged, when the chunk is missing.
    bool Read(TTaggedInputStream& stream, const char* name, int index);
};

/// A main window whose central widget is a dock site: the application main window, the document workspaces and
/// the control windows. Workspaces are listed process-wide; the one activated last is the active workspace.
/// Main thread.
class TWorkspace : public TMainWindow {
    Q_OBJECT

public:
    TWorkspace(QWidget* parent, const QString& title, int kind, const char* windowKey, const TActionKey& registryKey,
               int menuContext, const TActionKey& menuBarKey, int featureFlags);
    ~TWorkspace() override;

    static QList<TWorkspace*>& WorkspaceList();
    static TWorkspace* ActiveWorkspace();
    /// The last step of the quit procedure: closes every workspace but `except`.
    static void CloseAllWorkspaces(TWorkspace* except);

    TDockSite* DockSite() const { return m_dockSite; }
    int Kind() const { return m_kind; }
    const QString& OwnTitle() const { return m_ownTitle; }
    TWindowStateRecord& SavedWindowState() { return m_savedWindowState; }
    bool IsApplyingLayout() const { return m_applyingLayout; }

    /// The full-window file pages over the documents; null here.
    virtual QWidget* GetBackstageView();
    virtual void DoAfterClose();
    virtual TWorkspaceLayout GetLayout();
    virtual void ApplyLayout(const TWorkspaceLayout& layout);
    /// Whether the workspace shows no documents; document workspaces answer false.
    virtual bool IsPlainWorkspace() const { return true; }

    void ActivationChanged(bool active) override;

signals:
    void signalAppliedLayoutConfig();
    void signalTabGroupChange();

public slots:
    virtual void _ActOpen() {}
    virtual void _QuickNewDocumentRequested(TDocument*) {}
    void _QuickNewDocumentRequested() { _QuickNewDocumentRequested(nullptr); }
    void _ActViewFullScreen();

private:
    TWindowStateRecord m_savedWindowState;
    QString m_ownTitle;
    TDockSite* m_dockSite;
    int m_kind;
    bool m_applyingLayout = false;
};
