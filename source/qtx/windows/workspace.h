#pragma once

#include "qtx/docking/dock_site_layout.h"
#include "qtx/windows/main_window.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <memory>

class TDockSite;
class TAbstractTabGroup;
class TDocument;
struct TMenuAndBarBuilderHelper;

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
    /// The last step of the quit procedure: closes every workspace but `except`, then the tool windows. False as
    /// soon as one workspace refuses.
    static bool CloseAllWorkspaces(const TWorkspace* except);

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

    /// Empties the dock site when a window layout is rebuilt; the panels' widgets live on without parent.
    void ClearDockSite();
    /// Enables the panels that serve the document type, hides floating ones that do not, and brings forward the
    /// tabs that were current when the type was last shown.
    void ConfigureForDocumentType(int type);
    int CurrentDocumentType() const { return m_currentDocType; }

signals:
    void signalAppliedLayoutConfig();
    void signalTabGroupChange();

public slots:
    virtual void _ActOpen() {}
    virtual void _QuickNewDocumentRequested(TDocument*) {}
    void _QuickNewDocumentRequested() { _QuickNewDocumentRequested(nullptr); }
    void _ActSaveGlobalLayout();
    void _ActApplyMultiLayout();
    void _ActViewRestoreLastLayout();
    void _ActViewSaveAsDefaultLayout();
    void _ActViewRestoreDefaultLayout();
    void _ActViewExplorePresets();
    void _ActViewFullScreen();
    void _ActApplyLayoutConfig();
    /// Adds the entries of an insertion point of a menu: the stored window layouts at "ActApplyMultiLayout", none
    /// at "ActApplyLayoutConfig". Answers the number of entries.
    int _MenuInsertPoint(TMenuAndBarBuilderHelper* helper);

protected slots:
    virtual void _RestoredGeneralWindowLayout();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SynchroniseGeometry();
    QSet<QByteArray> CurrentTabKeys(bool enabledOnly) const;
    void ChooseCurrentTab(TAbstractTabGroup* group, const QSet<QByteArray>& remembered, const QByteArray& typeName);

    TWindowStateRecord m_savedWindowState;
    QString m_ownTitle;
    TDockSite* m_dockSite;
    std::unique_ptr<TWorkspaceLayout> m_lastLayout;
    int m_kind;
    QHash<int, QSet<QByteArray>> m_currentTabKeysByType;
    int m_currentDocType = 0;
    double m_devicePixelRatio = 0;
    bool m_applyingLayout = false;
    bool m_geometrySyncArmed = false;
    bool m_shownOnce = false;
};
