#pragma once

#include "qtx/commands/action_key.h"
#include "qtx/commands/builder_records.h"
#include "qtx/controls/bars/command_bar.h"

#include <QIcon>
#include <QObject>
#include <QVector>

class QMainWindow;
class QMenuBar;
class QToolBar;
class TActionRegistry;
class TMainWindow;

/// For which kind of menus a build runs: 0 the application's native main menu bar, 1 menus and bars of windows.
using EMenuContext = int;

/// Builds a window's menu bar, its invisible command menus and its command bars from the registered menu seeds, and
/// builds them again whenever the user customises menus or bars in any window. A top-level window or tool panel owns
/// one; the builder owns the window's action registry. The menu bar and the bars are widgets of the window. Main
/// thread.
class TMenuCommandBarBuilder : public QObject {
    Q_OBJECT

public:
    /// With a registry name the registry is made at once. A reference with a key and a non-zero value becomes the
    /// first reference, and the builder then follows the application's customisation signals.
    TMenuCommandBarBuilder(QMainWindow* window, const TActionKey& registryName, int registryFlags,
                           const TMenuReference& first, int menuKind, const QIcon& icon);
    ~TMenuCommandBarBuilder() override;

    /// Null until first needed when the builder was given no registry name.
    TActionRegistry* Registry() const { return m_registry; }
    /// Element 0 goes into the menu bar; the others only make their commands, for their shortcuts.
    QVector<TMenuReference>& References() { return m_references; }
    QMenuBar* MenuBar() const { return m_menuBar; }
    TCommandBar* CommandBar() const { return m_commandBar; }
    TCommandBars& Bars() { return m_bars; }
    int MenuKind() const { return m_menuKind; }
    void SetExtraToolBar(QToolBar* bar) { m_extraToolBar = bar; }

    /// Makes a menu bar when none is given, and names it "menuBar".
    QMenuBar* SetupMenuBar(QMenuBar* bar = nullptr);
    /// Without references nothing is made and null is returned.
    TCommandBar* SetupCommandBar(TCommandBar* bar = nullptr);
    void RebuildMenus();
    void RebuildCommandBars();
    /// Opens the customisation dialog for the reference, or for the first reference when it names none.
    void CustomizeMenus(QMainWindow* parent, const QString& title, const TMenuReference& reference, int options);
    /// Shows or hides the menu bar, the command bar and every bar that holds buttons.
    void SetBarsVisible(bool visible);

signals:
    /// After the bars of at least one reference were built again.
    void signalCommandBarCustomization();

public slots:
    void _MenuCustomization(const TMenuReference& reference);
    void _CommandBarCustomization(const TActionKey& menuKeyName, bool standard, bool custom);

private:
    void EnsureRegistry();

    QVector<TMenuReference> m_references;
    TActionRegistry* m_registry = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QToolBar* m_extraToolBar = nullptr;
    TCommandBar* m_commandBar = nullptr;
    QMainWindow* m_window = nullptr;
    TActionKey m_registryName;
    int m_registryFlags = 0;
    int m_menuKind = 1;
    QIcon m_icon;
    TCommandBars m_bars;
};

/// Fills the single bar, or in vector mode the bar of each entry's command group, with the entries of `key` that the
/// user put on command bars; the bars of the vector are placed in `window` when it is given.
void BuildCommandBars(TCommandBar* bar, TCommandBars* bars, const TActionKey& key, TMainWindow* window,
                      TActionRegistry& registry, EMenuContext kind);
