/*
 * Collects the window arrangement into one preset object, streams it to and from tagged chunks,
 * and rebuilds the windows from it. CaptureLayout fills the fields from the window manager, the
 * main window, the backstage and the ribbon; ApplyLayout sends them back inside a rebuild scope
 * whose constructor first tears the old arrangement down. A static setting object ties one
 * instance to the settings' lifetime: FreeInit loads it, LastGeneralWindowLayout hands it out and
 * FreeDeinit saves it. A new field must go through CopyContents, ap_writeContents and
 * ap_readContents together, or copies and saved files lose it.
 */
#include "qtx/windows/window_layout_config.h"

#include "qtx/backstage/backstage_view.h"

#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/run_modes.h"
#include "qtx/docking/content.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/docking/panel_frame_memento.h"
#include "qtx/ribbon/ribbon.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/window_manager.h"
#include "qtx/windows/workspace.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr char kPresetTag[] = "WindowLayout4";
constexpr char kPresetFolder[] = "Presets/WindowLayout4";
constexpr char kFactoryLayoutPattern[] = ":/Presets/WindowLayout/Zenit/%1.dat";

// A chunk with "cnt" and one "itm" per record; nothing at all for an empty list.
template <class List, class WriteItem>
void WriteRecordList(TTaggedOutputStream& stream, const char* tag, const List& list, WriteItem writeItem)
{
    // Without a chunk ReadRecordList calls nothing back, so a reader has to clear its list
    // beforehand or old records would survive an empty one.
    if (list.empty())
        return;
    const auto chunk = stream.Chunk(tag);
    // Three records give "cnt" = 3 and items with the indexes 0, 1 and 2.
    stream.WriteInt32(int(list.size()), "cnt");
    for (int index = 0; index < int(list.size()); ++index)
        writeItem(index);
}

// Reads the counterpart, also in the older form with "Siz" and "E".
template <class ReadItem>
void ReadRecordList(TTaggedInputStream& stream, const char* tag, ReadItem readItem)
{
    const auto chunk = stream.Chunk(tag);
    if (!chunk)
        return;
    // ReadListCount supplies the item tag along with the count, so one callback serves both the
    // current and the older form.
    const char* itemTag = nullptr;
    const int count = ReadListCount(stream, &itemTag);
    for (int index = 0; index < count; ++index)
        readItem(itemTag, index);
}

// Null when there is no main window yet or its ribbon is of another class; callers test for it.
TRibbon* MainRibbon()
{
    TAppMainWindow* main = TAppMainWindow::GetInstance();
    return main ? qobject_cast<TRibbon*>(main->GetRibbon()) : nullptr;
}

bool IsIntegrationOrServiceRun()
{
    // Whole arguments are compared, so "--serviceLaunch" matches but "--serviceLaunch=1" does not.
    const QStringList arguments = QCoreApplication::arguments();
    for (const char* option : {"--testIntegration", "--serviceLaunch", "--serviceCommand", "--serviceStatus"})
        if (arguments.contains(QLatin1String(option)))
            return true;
    return false;
}

// The layout of the last session: read when the settings load, applied at start, captured when the last window
// closes and written as the preset's last-used values at exit.
struct TLastGeneralWindowLayout {
    // Null before FreeInit and again after FreeDeinit.
    std::unique_ptr<TWindowLayoutConfig> layout;
    bool loaded = false;
};

TLastGeneralWindowLayout& LastLayoutState()
{
    // A function-local static is built on first use, so it does not depend on the order in which
    // global objects are constructed.
    static TLastGeneralWindowLayout state;
    return state;
}

class TAutoSetting_Z_LastGeneralWindowLayout : public TAutoSetting {
public:
    TAutoSetting_Z_LastGeneralWindowLayout() : TAutoSetting(102, "Z_LastGeneralWindowLayout", ESettingKind::Lifetime) {}

protected:
    void FreeInit() override
    {
        TLastGeneralWindowLayout& state = LastLayoutState();
        // The object is kept even when loading fails, so a non-null layout alone does not mean
        // that a file was read; `loaded` tells that.
        state.layout = std::make_unique<TWindowLayoutConfig>();
        // TODO(qtx): load the file of the command-line option "layout" instead, when one was given, and load
        // nothing when the application forbids restoring the layout.
        state.loaded = state.layout->LoadLast(true);
    }
    void FreeDeinit() override
    {
        TLastGeneralWindowLayout& state = LastLayoutState();
        // Automated and service runs leave the stored layout of the user's last session untouched.
        if (state.layout && !IsIntegrationOrServiceRun())
            state.layout->SaveLast();
        state.layout.reset();
    }
};

TAutoSetting_Z_LastGeneralWindowLayout gLastGeneralWindowLayoutSetting;

} // namespace

TWindowLayoutConfig::TWindowLayoutConfig() : TAbstractPreset(kPresetTag, kPresetFolder)
{
    // The arrangement is saved at quit also by runs that write no other preset.
    SetWriteInRestrictedModes(true);
}

// Written out because the lists hold unique_ptr, which cannot be copied member by member.
TWindowLayoutConfig::TWindowLayoutConfig(const TWindowLayoutConfig& other) : TAbstractPreset(other)
{
    CopyContents(other);
}

TWindowLayoutConfig& TWindowLayoutConfig::operator=(const TWindowLayoutConfig& other)
{
    // CopyContents empties its own lists before it reads the other's, so assigning an object to
    // itself would lose the records without this test.
    if (this != &other) {
        TAbstractPreset::operator=(other);
        CopyContents(other);
    }
    return *this;
}

// Defined here, where the record types are complete; the header only declares them, and unique_ptr
// needs the full type to delete.
TWindowLayoutConfig::~TWindowLayoutConfig() = default;

// Makes new records for both pointer lists, so the copy and the source can change or die
// independently.
void TWindowLayoutConfig::CopyContents(const TWindowLayoutConfig& other)
{
    screenSizes = other.screenSizes;
    workspaceLayouts.clear();
    for (const auto& layout : other.workspaceLayouts)
        workspaceLayouts.push_back(std::make_unique<TWorkspaceLayout>(*layout));
    backstageState = other.backstageState;
    floatingPanels.clear();
    for (const auto& memento : other.floatingPanels)
        floatingPanels.push_back(std::make_unique<TPanelFrameLayoutMemento>(*memento));
    dockPlaces = other.dockPlaces;
    controlWindowNames = other.controlWindowNames;
    ribbonFolded = other.ribbonFolded;
}

// Only the screen sizes are cleared first. Workspace and floating records are appended, which is
// why the object must start with empty lists.
void TWindowLayoutConfig::CaptureLayout()
{
    screenSizes.clear();
    for (QScreen* screen : QGuiApplication::screens())
        screenSizes.push_back(screen->geometry().size());
    TWindowManager* manager = TWindowManager::Instance();
    if (manager) {
        dockPlaces = manager->LastPlacements();
        controlWindowNames = manager->ControlWindowNames();
        for (TWorkspace* workspace : manager->GetWorkspaces())
            workspaceLayouts.push_back(std::make_unique<TWorkspaceLayout>(workspace->GetLayout()));
    }
    TAppMainWindow* main = TAppMainWindow::GetInstance();
    // A docked frame is not a window of its own and is left to its workspace's layout; recording
    // it here too would bring it back as a second, floating panel.
    if (main)
        for (TPanelFrame* frame : main->findChildren<TPanelFrame*>())
            if (frame->isWindow() && !frame->isFake())
                floatingPanels.push_back(std::make_unique<TPanelFrameLayoutMemento>(*frame));
    // qobject_cast accepts null, so a missing main window simply leaves the backstage state as it
    // was.
    if (auto* backstage = qobject_cast<TBackstageView*>(main ? main->GetBackstageView() : nullptr))
        backstageState = backstage->SaveBackstageState();
    if (TRibbon* ribbon = MainRibbon())
        ribbonFolded = ribbon->IsFolded();
}

void TWindowLayoutConfig::ApplyLayout(bool maximize) const
{
    TWindowManager* manager = TWindowManager::Instance();
    TAppMainWindow* main = TAppMainWindow::GetInstance();
    // Checked before the scope below, so that nothing is torn down when there is no window to
    // rebuild.
    if (!manager || !main)
        return;
    // Lives until the function returns, so every step below runs within the rebuild. It gets false
    // because maximizing is decided further down, after the stored window state is applied.
    const TScopedInitEnd_RestoreWindowLayout scope(false);
    if (TRibbon* ribbon = MainRibbon())
        ribbon->SetFolded(ribbonFolded);
    for (const auto& layout : workspaceLayouts) {
        // TODO(qtx): "ControlWindow1" to "ControlWindow4" name the control windows, made when they do not exist.
        if (layout->key == "AppMainWindow")
            main->ApplyLayout(*layout);
    }
    // Comes after the workspace layout, so a requested maximize wins over the stored window state.
    if (maximize && !main->isMaximized())
        main->showMaximized();
    main->setVisible(true);
    // repaint() draws at once instead of waiting for the event loop, so the main window is painted
    // before the floating frames are made.
    main->repaint();
    for (const auto& memento : floatingPanels) {
        // A stored panel whose content is no longer registered is skipped, and the other panels
        // are still restored.
        if (!ContentRegistry().contains(memento->key))
            continue;
        const TContentEntry entry = ContentRegistry().value(memento->key);
        const auto& factories = manager->DockFactories();
        if (!factories.tabPanelFactory || !factories.panelFrameFactory)
            continue;
        auto* panel = dynamic_cast<TAbstractTabPanel*>(factories.tabPanelFactory->CreateTabPanel(entry, nullptr));
        if (!panel || !panel->Widget())
            continue;
        TPanelFrame* frame = factories.panelFrameFactory->CreatePanelFrame(main, panel);
        // The memento was taken from a frame that was its own window, so the frame is made
        // floating before that geometry is restored.
        frame->setFloating(true);
        frame->restoreGeometry(memento->geometry);
        panel->RestoreContentData(memento->contentState);
        frame->setUnfoldedSize(memento->unfoldedSize);
        // _Fold is called only when the stored and the current folding differ; a frame that
        // already matches is left alone.
        if (memento->folded != frame->isFolded())
            frame->_Fold();
        if (!memento->hidden)
            frame->show();
    }
    // Must follow the scope's constructor, because BeginBuildingLayout clears this table.
    manager->LastPlacements() = dockPlaces;
    manager->SetControlWindowNames(controlWindowNames);
    // An empty byte array means no state was stored, and the backstage then stays as it is.
    if (auto* backstage = qobject_cast<TBackstageView*>(main->GetBackstageView());
        backstage && !backstageState.bytes.isEmpty())
        backstage->RestoreBackstageState(backstageState);
}

bool TWindowLayoutConfig::IsDifferent(const TAbstractPreset& other) const
{
    const auto* theirs = dynamic_cast<const TWindowLayoutConfig*>(&other);
    if (!theirs)
        return true;
    if (workspaceLayouts.size() != theirs->workspaceLayouts.size())
        return true;
    // Records are compared by position, so the same workspaces in another order count as
    // different; the floating panels below follow the same rule.
    for (size_t i = 0; i < workspaceLayouts.size(); ++i) {
        const TWorkspaceLayout& a = *workspaceLayouts[i];
        const TWorkspaceLayout& b = *theirs->workspaceLayouts[i];
        if (a.key != b.key || !(a.windowState == b.windowState) || !(a.dockSite == b.dockSite) || a.hidden != b.hidden)
            return true;
    }
    if (floatingPanels.size() != theirs->floatingPanels.size())
        return true;
    for (size_t i = 0; i < floatingPanels.size(); ++i)
        if (!(*floatingPanels[i] == *theirs->floatingPanels[i]))
            return true;
    if (screenSizes != theirs->screenSizes)
        return true;
    if (dockPlaces.size() != theirs->dockPlaces.size())
        return true;
    // With equal sizes one direction is enough. For keys A, B against A, C the sizes match, but B
    // is not found and the layouts differ.
    for (auto it = dockPlaces.constBegin(); it != dockPlaces.constEnd(); ++it) {
        const auto found = theirs->dockPlaces.constFind(it.key());
        if (found == theirs->dockPlaces.constEnd() || !(found.value() == it.value()))
            return true;
    }
    return controlWindowNames != theirs->controlWindowNames || ribbonFolded != theirs->ribbonFolded;
}

bool TWindowLayoutConfig::LoadFactoryDefault()
{
    if (ap_readFile(GetFactoryDefaultFile(), false, kLoadQuiet, false))
        return true;
    // The caller learns that nothing was read; only the preset's own names are reset.
    TAbstractPreset::operator=(TWindowLayoutConfig());
    return false;
}

int TWindowLayoutConfig::ap_compare(const TAbstractPreset& other, int) const
{
    // Tested separately because IsDifferent answers true for a foreign preset as well and could
    // not tell the two cases apart.
    if (!dynamic_cast<const TWindowLayoutConfig*>(&other))
        return kOtherKind;
    return IsDifferent(other) ? kDifferent : kSame;
}

std::unique_ptr<TAbstractPreset> TWindowLayoutConfig::ap_clone() const
{
    return std::make_unique<TWindowLayoutConfig>(*this);
}

std::unique_ptr<TAbstractPreset> TWindowLayoutConfig::ap_createDefault(int, int* status) const
{
    // The status pointer is optional; when given it is set to 0, as this creation reports no
    // failure.
    if (status)
        *status = 0;
    return std::make_unique<TWindowLayoutConfig>();
}

// The class declares its own copy operations, so there is no move assignment and the fresh preset
// is copied in, its base part included.
bool TWindowLayoutConfig::ap_resetToDefault(int, int)
{
    *this = TWindowLayoutConfig();
    return true;
}

void TWindowLayoutConfig::ap_clearContents()
{
    workspaceLayouts.clear();
    floatingPanels.clear();
    screenSizes.clear();
}

void TWindowLayoutConfig::ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index) const
{
    const auto chunk = out.Chunk(tag, index);
    WriteBase(out, flags, "bas");
    WriteRecordList(out, "mwm", workspaceLayouts, [&](int i) { workspaceLayouts[i]->Write(out, "itm", i); });
    WriteRecordList(out, "fpm", floatingPanels, [&](int i) { floatingPanels[i]->Write(out, "itm", i); });
    WriteRecordList(out, "scr", screenSizes, [&](int i) { out.WriteQSize(screenSizes[i], "itm", i); });
    if (!dockPlaces.isEmpty()) {
        const auto places = out.Chunk("pda");
        out.WriteInt32(int(dockPlaces.size()), "cnt");
        // The hash has no fixed order. The index only ties each "key" to the "val" of the same
        // number, so one layout may be written in different orders.
        int i = 0;
        for (auto it = dockPlaces.constBegin(); it != dockPlaces.constEnd(); ++it, ++i) {
            out.WriteBytes(it.key(), "key", i);
            it.value().Write(out, "val", i);
        }
    }
    out.WriteQStringList(controlWindowNames, "cwn");
    {
        // The inner braces close the "bkv" chunk before "frb" is written; the reader looks for
        // "frb" in the enclosing chunk.
        const auto backstage = out.Chunk("bkv");
        // The unsigned versions travel as signed values and are cast back on reading, which keeps
        // all bits: 0xFFFFFFFF is written as -1 and returns as 0xFFFFFFFF.
        out.WriteInt32(int(backstageState.version), "Ver");
        out.WriteInt32(int(backstageState.ownVersion), "myv");
        out.WriteQUuid(backstageState.id, "id");
        out.WriteBytes(backstageState.bytes, "byt");
    }
    out.WriteBool(ribbonFolded, "frb");
}

bool TWindowLayoutConfig::ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    // Returns before anything is cleared, so a missing chunk leaves the object's present contents
    // in place.
    if (!chunk)
        return false;
    ReadBase(in, flags, "bas");
    workspaceLayouts.clear();
    ReadRecordList(in, "mwm", [&](const char* itemTag, int i) {
        auto layout = std::make_unique<TWorkspaceLayout>();
        // A record that cannot be read is dropped, so the list can end up shorter than the stored
        // count.
        if (layout->Read(in, itemTag, i))
            workspaceLayouts.push_back(std::move(layout));
    });
    floatingPanels.clear();
    ReadRecordList(in, "fpm", [&](const char* itemTag, int i) {
        auto memento = std::make_unique<TPanelFrameLayoutMemento>();
        if (memento->Read(in, itemTag, i))
            floatingPanels.push_back(std::move(memento));
    });
    screenSizes.clear();
    ReadRecordList(in, "scr", [&](const char* itemTag, int i) {
        // An item without a chunk adds nothing; -1 is passed as the fallback for a missing width
        // or height.
        if (const auto item = in.Chunk(itemTag, i))
            screenSizes.emplace_back(in.ReadInt32(-1, "w"), in.ReadInt32(-1, "h"));
    });
    dockPlaces.clear();
    if (const auto places = in.Chunk("pda")) {
        const int count = in.ReadCount("cnt");
        for (int i = 0; i < count; ++i) {
            QByteArray key;
            in.Field(key, "key", i);
            TPanelPlacement place;
            place.Read(in, "val", i);
            // insert() replaces an existing value, so of two entries with the same key the later
            // one stays.
            dockPlaces.insert(key, place);
        }
    }
    controlWindowNames.clear();
    in.Field(controlWindowNames, "cwn");
    // Guarantees at least four entries: two stored names are followed by two empty strings.
    while (controlWindowNames.size() < 4)
        controlWindowNames.append(QString());
    if (const auto backstage = in.Chunk("bkv")) {
        // The present value serves as the fallback, so a missing field changes nothing.
        backstageState.version = uint32_t(in.ReadInt32(int32_t(backstageState.version), "Ver"));
        backstageState.ownVersion = uint32_t(in.ReadInt32(int32_t(backstageState.ownVersion), "myv"));
        in.Field(backstageState.id, "id");
        QByteArray bytes;
        in.Field(bytes, "byt");
        backstageState.bytes = bytes;
    }
    ribbonFolded = in.ReadBool(ribbonFolded, "frb");
    return true;
}

bool SaveCurrentLayoutAsDefault(QWidget* parent)
{
    // A new object each time, since CaptureLayout appends to its record lists.
    TWindowLayoutConfig layout;
    layout.CaptureLayout();
    return layout.SaveDefault(parent);
}

bool LoadFactoryWindowLayout(const char* name)
{
    TWindowLayoutConfig layout;
    // The name replaces %1, so "Basic" gives ":/Presets/WindowLayout/Zenit/Basic.dat".
    const TFileName file(QString::fromLatin1(kFactoryLayoutPattern).arg(QLatin1String(name)));
    // The file is read completely before a window is touched, so a failed read leaves the screen
    // as it is.
    if (!layout.ap_readFile(file, false, kLoadQuiet, false))
        return false;
    layout.ApplyLayout(true);
    return true;
}

// The static state keeps ownership: callers must not delete the pointer or hold it beyond
// FreeDeinit, which destroys the object.
TWindowLayoutConfig* LastGeneralWindowLayout(bool* loaded)
{
    TLastGeneralWindowLayout& state = LastLayoutState();
    if (loaded)
        *loaded = state.loaded;
    return state.layout.get();
}
