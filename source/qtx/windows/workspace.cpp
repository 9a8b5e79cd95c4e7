#include "qtx/windows/workspace.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/commands/action_registry.h"
#include "qtx/docking/dock_site.h"

namespace {

QPointer<TWorkspace>& ActiveWorkspacePointer()
{
    static QPointer<TWorkspace> active;
    return active;
}

} // namespace

void TWorkspaceLayout::Write(TTaggedOutputStream& stream, const char* name, int index) const
{
    const auto chunk = stream.Chunk(name, index);
    stream.WriteString(key.constData(), "key");
    stream.Field(windowState, "mai");
    dockSite.Write(stream, "Dsl", 0);
    stream.WriteBool(hidden, "hid");
}

bool TWorkspaceLayout::Read(TTaggedInputStream& stream, const char* name, int index)
{
    if (!stream.EnterChunk(name, index))
        return false;
    key = QByteArray(stream.ReadString("", "key").c_str());
    stream.Field(windowState, "mai");
    dockSite.Read(stream, "Dsl", 0);
    hidden = stream.ReadBool(hidden, "hid");
    stream.LeaveChunk();
    return true;
}

TWorkspace::TWorkspace(QWidget* parent, const QString& title, int kind, const char* windowKey,
                       const TActionKey& registryKey, int menuContext, const TActionKey& menuBarKey, int featureFlags)
    : TMainWindow(parent, registryKey, menuContext, Qt::Window, title, windowKey, menuBarKey, 0, featureFlags),
      m_ownTitle(title), m_kind(kind)
{
    m_dockSite = new TDockSite(this, (featureFlags & 0x20) != 0, "Workspace");
    setCentralWidget(m_dockSite);
    WorkspaceList().append(this);
    if (TActionRegistry* registry = Registry())
        registry->_updateAllActions();
    if (!ActiveWorkspacePointer())
        ActiveWorkspacePointer() = this;
}

TWorkspace::~TWorkspace()
{
    WorkspaceList().removeOne(this);
    if (ActiveWorkspacePointer() == this)
        ActiveWorkspacePointer() = nullptr;
}

QList<TWorkspace*>& TWorkspace::WorkspaceList()
{
    static QList<TWorkspace*> list;
    return list;
}

TWorkspace* TWorkspace::ActiveWorkspace()
{
    return ActiveWorkspacePointer();
}

void TWorkspace::CloseAllWorkspaces(TWorkspace* except)
{
    const QList<TWorkspace*> workspaces = WorkspaceList();
    for (TWorkspace* workspace : workspaces)
        if (workspace != except && WorkspaceList().contains(workspace))
            workspace->close();
}

QWidget* TWorkspace::GetBackstageView()
{
    return nullptr;
}

void TWorkspace::DoAfterClose() {}

TWorkspaceLayout TWorkspace::GetLayout()
{
    TWorkspaceLayout layout;
    layout.key = WindowKey();
    layout.windowState = SaveWindowState();
    m_dockSite->GetLayout(layout.dockSite);
    layout.dockSite.id = m_dockSite->Id();
    layout.hidden = isHidden();
    return layout;
}

void TWorkspace::ApplyLayout(const TWorkspaceLayout& layout)
{
    m_applyingLayout = true;
    RestoreWindowState(&layout.windowState, nullptr);
    m_dockSite->SetLayout(layout.dockSite, true, true);
    m_applyingLayout = false;
    emit signalAppliedLayoutConfig();
}

void TWorkspace::ActivationChanged(bool active)
{
    if (active)
        ActiveWorkspacePointer() = this;
}

void TWorkspace::_ActViewFullScreen()
{
    if (UpdateState(true, isFullScreen() ? 1 : 0))
        return;
    if (isFullScreen()) {
        setWindowState(Qt::WindowStates(StateBeforeFullScreen()) & ~Qt::WindowFullScreen);
    } else {
        SetStateBeforeFullScreen(int(windowState()));
        showFullScreen();
    }
}
