#pragma once

#include "qtx/docking/dock_model.h"

#include <QByteArray>
#include <QSet>

#include <functional>

class QWidget;

/// One tool window of the main workspace: its fixed name, the tags that decide where it is offered, and how its
/// window is made. A row without a maker names a window whose class the program does not have yet.
struct TToolWindowRow {
    const char* name;
    QSet<QByteArray> tags;
    std::function<TAbstractDockable*()> make;
};

/// The tool windows of the main workspace, in the order in which they are registered.
const QVector<TToolWindowRow>& ToolWindowRows();
/// The row of a name, compared exactly; null for a name that is not a tool window.
const TToolWindowRow* FindToolWindowRow(const QByteArray& name);

/// Enters the tool windows in the content registry of the docking system and their tab priorities in its tab
/// order table. Called once by the main workspace's constructor.
void RegisterMainWorkspaceToolWindows();

/// Turns the identity of a content back into its window: a document tab of the edit area, or the live tool window
/// of the name, made on first request. Shared between the main workspace and the window manager. Main thread.
class TTabPanelFactory : public ITabPanelFactory {
public:
    TAbstractDockable* CreateTabPanel(const TContentEntry& entry, bool* deferred) override;

    /// Whether a window can be made, or exists, for the tool-window name.
    static bool CanProvide(const QByteArray& name);
    /// The tool window of the name while it lives; null before it was made and after it went.
    static TAbstractDockable* FindLivePanel(const QByteArray& name);
};
