/*
 * Builds the ribbon's sections and shows the ones that suit the active document. Sections are
 * known by fixed numeric ids and belong to ten tab groups; most groups switch between sections for
 * certain document types and a disabled void section. A document change runs through
 * rb_configureForDocument, which updates each group and then picks a tab: the one last used with
 * that type, one with the same title, or a default. The tabs used are remembered by type name and
 * reach the settings through a static map, so settings must be read before the ribbon is
 * constructed and written after it is destroyed.
 */
#include "shell/ribbon/ribbon_control.h"

#include "shell/backstage/sonarix_backstage_view.h"
#include "shell/workspace/main_workspace.h"

#include "audio/variables/contextual_variable_set.h"
#include "audio/variables/variable_menus.h"
#include "audio/variables/variables_and_snippets.h"
#include "base/settings/auto_setting.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/document.h"
#include "qtx/ribbon/ribbon_section.h"
#include "qtx/ribbon/ribbon_tab_bar.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/windows/edit_area.h"
#include "wave/document/wave.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPainter>
#include <QUuid>

namespace {

// The default threshold is a warning, so the timing output stays off until the category's info
// level is enabled through Qt's logging rules.
Q_LOGGING_CATEGORY(LogRibbonActivation, "Bench.DocActivation", QtWarningMsg)

std::shared_ptr<TContextualVariableSet> MakeRibbonVariables(const TAudioObject* document)
{
    // Used when there is no global record. Being static, it stays valid for as long as a variable
    // set might refer to it.
    static const TVariablesAndSnippets empty;
    const TVariablesAndSnippets* record = TVariablesAndSnippets::Global();
    return std::make_shared<TContextualVariableSet>(TContextualVariableSet::kTexts, record ? *record : empty, document,
                                                    nullptr, TFileName(), -1);
}

// The QPointer turns null by itself when the ribbon is destroyed, so Instance() gives null
// afterwards rather than a dangling pointer.
QPointer<TRibbonControl>& InstancePointer()
{
    static QPointer<TRibbonControl> instance;
    return instance;
}

/// The section last used with each document type, kept from one run to the next.
class TAutoSetting_RibbonControl final : public TAutoSetting {
public:
    TAutoSetting_RibbonControl() : TAutoSetting(200, "RibbonControl", ESettingKind::Chunk) {}

    // Both directions work on the static map and not on a ribbon, so they can run while no ribbon
    // exists.
    void ReadFromStream(TTaggedInputStream& stream) override { TRibbonControl::ReadRememberedSections(stream); }
    void WriteToStream(TTaggedOutputStream& stream) override { TRibbonControl::WriteRememberedSections(stream); }
};

TAutoSetting_RibbonControl gRibbonControlSetting;

// A row's position is its group number, which kSectionRows and the switches below use as a plain
// integer. The titles are only marked for translation here; InitSectionTables translates them.
struct TTabGroupRow {
    const char* title;
    const char* icon;
    const char* command;
};

// clang-format off
const TTabGroupRow kTabGroups[TRibbonControl::kTabGroupCount] = {
    {QT_TRANSLATE_NOOP("TRibbonControl", "View"), "tab_view 16", "ActActivateRibbonView"},
    {QT_TRANSLATE_NOOP("TRibbonControl", "Edit"), "tab_edit 16", "ActActivateRibbonEdit"},
    {QT_TRANSLATE_NOOP("TRibbonControl", "Insert"), "tab_insert 16", "ActActivateRibbonInsert"},
    {QT_TRANSLATE_NOOP("TRibbonControl", "Process"), "process 16", "ActActivateRibbonProcess"},
    {QT_TRANSLATE_NOOP("TRibbonControl", "Fade"), "tab_fade 16", "ActActivateRibbonFade"},
    {QT_TRANSLATE_NOOP("TRibbonControl", "Envelope"), "tab_envelope 16", "ActActivateRibbonEnvelope"},
    {QT_TRANSLATE_NOOP("TRibbonControl", "Correction"), "error_correction 16", "ActActivateRibbonCorrection"},
    {QT_TRANSLATE_NOOP("TRibbonControl", "Spectrum"), "tab_spectrum_editor 16", "ActActivateRibbonSpectrum"},
    {QT_TRANSLATE_NOOP("TRibbonControl", "Analyze"), "tab_analysis 16", "ActActivateRibbonAnalysis"},
    {QT_TRANSLATE_NOOP("TRibbonControl", "Render"), "render 16", "ActActivateRibbonRender"},
};

struct TSectionRow {
    int id;
    const char* key;
    int group;
    std::initializer_list<const char*> docTypes; ///< Empty for a void section.
};

// The ids are what is saved in the settings as the last used section, so renumbering a row would
// make stored entries open another tab. Row order has no effect, as the tables built from it are
// keyed by id.
const TSectionRow kSectionRows[] = {
    {2, "VoidView", 0, {}},
    {3, "WaveView", 0, {"Wave"}},
    {4, "MontageView", 0, {"AudioMontage"}},
    {5, "VoidEdit", 1, {}},
    {6, "EditWave", 1, {"Wave"}},
    {7, "EditMontage", 1, {"AudioMontage"}},
    {8, "EditBatch", 1, {"Batch"}},
    {9, "EditDvdAudio", 1, {"DvdAudio"}},
    {11, "EditScript", 1, {"Script"}},
    {10, "EditPodcast", 1, {"Podcast"}},
    {12, "VoidInsert", 2, {}},
    {13, "WaveMontageInsert", 2, {"Wave", "AudioMontage"}},
    {14, "VoidProcess", 3, {}},
    {15, "WaveProcess", 3, {"Wave"}},
    {16, "MontageProcess", 3, {"AudioMontage"}},
    {17, "VoidFade", 4, {}},
    {18, "MontageFade", 4, {"AudioMontage"}},
    {19, "VoidEnvelope", 5, {}},
    {20, "MontageEnvelope", 5, {"AudioMontage"}},
    {21, "VoidCorrection", 6, {}},
    {22, "WaveCorrect", 6, {"Wave"}},
    {23, "VoidSpectrum", 7, {}},
    {24, "WaveSpectrum", 7, {"Wave"}},
    {25, "VoidAnalysis", 8, {}},
    {26, "Analysis", 8, {"Wave", "AudioMontage"}},
    {27, "VoidRender", 9, {}},
    {28, "Render", 9, {"Wave", "AudioMontage"}},
};

// Indexed by group number; each entry must be the id of that group's void row above.
const int kVoidSectionOfGroup[TRibbonControl::kTabGroupCount] = {2, 5, 12, 14, 17, 19, 21, 23, 25, 27};
// clang-format on

/// Times the steps of a document activation when the category's info output is on.
class TBenchTimer {
public:
    // The switch is read once, so turning the category on halfway through cannot report from a
    // clock that was never started.
    explicit TBenchTimer(const char* name) : m_name(name), m_on(LogRibbonActivation().isInfoEnabled())
    {
        if (m_on)
            m_clock.start();
    }
    ~TBenchTimer()
    {
        if (m_on)
            qCInfo(LogRibbonActivation).noquote() << m_name << "end" << m_clock.elapsed() << "ms";
    }
    // Times count from construction, not from the previous step: steps at 3 ms and 10 ms mean that
    // the second took 7.
    void Step(const char* step) const
    {
        if (m_on)
            qCInfo(LogRibbonActivation).noquote() << m_name << step << m_clock.elapsed() << "ms";
    }
    Q_DISABLE_COPY_MOVE(TBenchTimer)

private:
    const char* m_name;
    bool m_on;
    QElapsedTimer m_clock;
};

/// Raises one of the ribbon's update counters for a scope.
class TDepthGuard {
public:
    // Keeps a reference to the counter and lowers it on every way out of the scope, so the counter
    // must outlive the guard.
    explicit TDepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~TDepthGuard() { --m_depth; }
    Q_DISABLE_COPY_MOVE(TDepthGuard)

private:
    int& m_depth;
};

bool IsWave(const QObject* document)
{
    return qobject_cast<const TWave*>(document) != nullptr;
}

bool IsMontage(const QObject* document)
{
    // TODO(montage): a montage document is recognised by its class once it exists.
    return document && document->inherits("TMontage");
}

// Remembered sections are stored under this name and not under the numeric kind id. Without a
// document manager the name is empty.
QByteArray KindName(unsigned kindId)
{
    TDocManager* manager = TDocManager::GetInstance();
    return manager ? manager->GetKindName(int(kindId)) : QByteArray();
}

} // namespace

// The meeting point of the settings and the ribbon: the constructor copies this map and the
// destructor writes the copy back. Changes made in between are not visible here, so saving while
// the ribbon lives stores the older state.
QMap<QByteArray, int>& TRibbonControl::PersistedSections()
{
    static QMap<QByteArray, int> sections;
    return sections;
}

void TRibbonControl::ReadRememberedSections(TTaggedInputStream& stream)
{
    QMap<QByteArray, int>& sections = PersistedSections();
    // Emptied before the chunk is looked for, so a stream without one leaves no entries from an
    // earlier read. This pairs with the writer, which omits the chunk when the map is empty.
    sections.clear();
    if (!stream.EnterChunk("dts"))
        return;
    const int count = stream.ReadInt32(0, "cnt");
    for (int i = 0; i < count; ++i)
        sections.insert(QByteArray(stream.ReadString("", "key", i).c_str()), stream.ReadInt32(0, "val", i));
    stream.LeaveChunk();
}

void TRibbonControl::WriteRememberedSections(TTaggedOutputStream& stream)
{
    const QMap<QByteArray, int>& sections = PersistedSections();
    if (sections.isEmpty())
        return;
    stream.OpenChunk("dts");
    stream.WriteInt32(sections.size(), "cnt");
    int index = 0;
    // The running index ties each key to its value; the reader asks for both with the same index.
    for (auto it = sections.cbegin(); it != sections.cend(); ++it, ++index) {
        stream.WriteString(it.key().constData(), "key", index);
        stream.WriteInt32(it.value(), "val", index);
    }
    stream.CloseChunk();
}

// Builds a new set each time rather than changing the old one, so a holder of the previous shared
// pointer keeps a consistent set.
void TRibbonControl::RenewContextVariables() const
{
    m_contextVariables = MakeRibbonVariables(FindVariableContextDocument());
}

void TRibbonControl::_GrabContextData(TLineEdit*, TLineEditMenuGerm*,
                                      std::shared_ptr<TAbstractContextData>* ppContextData, QObject** ppActionTarget,
                                      int*)
{
    *ppActionTarget = this;
    // Renewed just before it is handed out, so that the menu works with the document that is
    // active now.
    RenewContextVariables();
    *ppContextData = m_contextVariables;
}

TRibbonControl* TRibbonControl::Instance()
{
    return InstancePointer();
}

TRibbonControl::TRibbonControl(TEditArea* editArea, QWidget* backstageHost) : TRibbon(editArea), m_editArea(editArea)
{
    setObjectName("RibbonControl");
    // The first ribbon stays the one Instance() returns; a second one does not take its place.
    if (!InstancePointer())
        InstancePointer() = this;
    m_contextVariables = MakeRibbonVariables(nullptr);
    InitSectionTables();
    // This copy is what the run works on. Settings read after this point would not reach the
    // ribbon and would be overwritten by its destructor.
    m_rememberedSections = PersistedSections();
    LockLayout(true);
    // TODO(shell): the envelope and fade state of the montage sections.
    CreateMainButton(GetNamedIcon("Sonarix 16"), tr("FILE"));
    if (MainButton() && MainButton()->defaultAction())
        MainButton()->defaultAction()->setProperty("_cm_RelatedActionForShortcut",
                                                   QByteArray("ActToggleBackstageView"));
    auto* backstage = new TSonarixBackstageView(editArea, backstageHost, this);
    if (auto* workspace = qobject_cast<TMainWorkspace*>(backstageHost))
        workspace->SetBackstageView(backstage);
    if (MainButton()) {
        MainButton()->backstageView = backstage;
        connect(MainButton()->defaultAction(), &QAction::triggered, MainButton(), &TRibbonMainButton::_ToggleBackstage);
    }
    // May be null, in which case the Insert group gets its void section only.
    std::unique_ptr<TTaggedInputStream> config(OpenRibbonConfig());
    // Each group's void section is created ahead of its other sections, and sections are appended,
    // so the order of this list fixes the order of the tabs.
    for (int group : std::as_const(m_tabGroups)) {
        if (group < 0 || group >= kTabGroupCount)
            continue;
        CreateVoidSection(kVoidSectionOfGroup[group]);
        switch (group) {
        case 0:
            SetupWaveViewSection();
            // TODO(montage): the montage view section (4).
            break;
        case 1:
            SetupWaveEditSection();
            // TODO(montage): the montage edit section (7). TODO(batch): the batch section (8).
            // TODO(disc): the DVD-Audio section (9). TODO(integration): the script (11) and podcast (10) sections.
            break;
        case 2:
            if (config)
                SetupInsertSection(*config);
            break;
        case 3:
            SetupWaveProcessSection();
            // TODO(montage): the montage process section (16).
            break;
        default:
            // TODO(montage): the fade (18) and envelope (20) sections. TODO(processing): the error correction (22),
            // spectrum (24) and analysis (26) sections. TODO(processing): the render section (28).
            break;
        }
    }
    // Puts all groups into the state for no document, so the void sections stand in from the start
    // unless unused tabs are hidden.
    rb_configureForDocument(nullptr);
    // TODO(montage): follow the workspace's signalEditEnvelope and signalActiveClipChange.
    m_defaultSections = {{"Batch", 8},    {"AudioMontage", 7}, {"Wave", 6},
                         {"DvdAudio", 9}, {"Script", 11},      {"Podcast", 10}};
    LockLayout(false);
    // Connected last, so that tab changes caused by the construction are not taken for the user's
    // choice.
    connect(this, &TRibbon::signalCurrentSectionChanged, this, &TRibbonControl::OnCurrentSectionChanged);
}

TRibbonControl::~TRibbonControl()
{
    // Hands the sections remembered in this run back to the static map, from where the settings
    // writer takes them.
    PersistedSections() = m_rememberedSections;
    // A blinker that ends with its button unchecks the record toggle, whose handler must not reach the panels' groups
    // once they are gone.
    for (const TSnapshotButtonGroup* group : {&m_waveSnapshotButtons, &m_montageSnapshotButtons})
        if (group->recordToggle)
            disconnect(group->recordToggle, nullptr, this, nullptr);
}

void TRibbonControl::InitSectionTables()
{
    m_voidSections = {2, 5, 12, 14, 17, 19, 25, 27};
    m_sectionGroups.clear();
    m_sectionKeys.clear();
    m_sectionDocTypes.clear();
    for (const TSectionRow& row : kSectionRows) {
        m_sectionGroups.insert(row.id, row.group);
        m_sectionKeys.insert(row.id, row.key);
        QList<QByteArray> types;
        for (const char* type : row.docTypes)
            types.append(type);
        // A void section gets a random type name that no document type will equal. The list is
        // then never empty, which could be read as having no restriction.
        if (types.isEmpty())
            types.append(QUuid::createUuid().toString().toLatin1());
        m_sectionDocTypes.insert(row.id, types);
    }
    m_tabGroups.clear();
    for (int group = 0; group < kTabGroupCount; ++group)
        m_tabGroups.append(group);
    for (int group = 0; group < kTabGroupCount; ++group) {
        m_groupIcons.insert(group, MakeTabIcon(kTabGroups[group].icon));
        m_groupTitles.insert(group, tr(kTabGroups[group].title));
        m_groupCommands.insert(group, kTabGroups[group].command);
    }
}

// Adds a disabled variant at 10% opacity for each size the icon reports, replacing Qt's usual
// greyed look on disabled tabs. An icon that reports no sizes comes back unchanged.
QIcon TRibbonControl::MakeTabIcon(const char* name)
{
    QIcon icon = GetNamedIcon(QString::fromLatin1(name));
    for (const QSize& size : icon.availableSizes(QIcon::Normal, QIcon::Off)) {
        const QPixmap pixmap = icon.pixmap(size, QIcon::Normal, QIcon::Off);
        QPixmap faded(pixmap.size());
        // Set before painting, because the painter works in logical units: a 32 pixel image at
        // ratio 2 is drawn 16 units wide and must fill its target exactly.
        faded.setDevicePixelRatio(pixmap.devicePixelRatio());
        // A new QPixmap has undefined content, so it is cleared before the faint image is drawn
        // over it.
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(0.1);
        painter.drawPixmap(0, 0, pixmap);
        // The painter has to let go of the pixmap before the icon takes it.
        painter.end();
        icon.addPixmap(faded, QIcon::Disabled, QIcon::Off);
    }
    return icon;
}

TRibbonSection* TRibbonControl::CreateSection(int sectionId, int tabGroup, bool isVoid)
{
    const QByteArray command = m_groupCommands.value(tabGroup);
    // The title and icon come from the group, so all sections of a group look alike in the tab
    // bar. A group without a command passes null and not an empty string.
    return AddSection(-1, m_sectionKeys.value(sectionId), m_groupIcons.value(tabGroup), m_groupTitles.value(tabGroup),
                      command.isEmpty() ? nullptr : command.constData(), isVoid ? 1 : 0);
}

TRibbonSection* TRibbonControl::CreateVoidSection(int sectionId)
{
    TRibbonSection* section = CreateSection(sectionId, m_sectionGroups.value(sectionId), true);
    m_sections.insert(sectionId, section);
    // Void sections hold a tab's place and offer nothing to operate.
    section->setEnabled(false);
    return section;
}

TRibbonSection* TRibbonControl::CreateBuilderSection(int sectionId, int tabGroup)
{
    TRibbonSection* section = CreateSection(sectionId, tabGroup, false);
    // Starts hidden; ConfigureSectionGroup shows it once a fitting document becomes active.
    section->setVisible(false);
    m_sections.insert(sectionId, section);
    return section;
}

QString TRibbonControl::GroupTitleOfSection(int sectionId) const
{
    return m_groupTitles.value(m_sectionGroups.value(sectionId));
}

QIcon TRibbonControl::GroupIconOfSection(int sectionId) const
{
    return m_groupIcons.value(m_sectionGroups.value(sectionId));
}

// A linear search over the created sections. 0 means not found and cannot clash with a real
// section, as the ids start at 2.
int TRibbonControl::SectionIdOf(const TRibbonSection* section) const
{
    for (auto it = m_sections.cbegin(); it != m_sections.cend(); ++it)
        if (it.value() == section)
            return it.key();
    return 0;
}

QList<QByteArray> TRibbonControl::rb_documentTypesOfSection(TRibbonSection* section) const
{
    return m_sectionDocTypes.value(SectionIdOf(section));
}

void TRibbonControl::SetSectionVisible(int sectionId, bool visible)
{
    // An id without a created section is passed over silently, so ConfigureSectionGroup can name
    // every section of a group without checking first.
    if (TRibbonSection* section = m_sections.value(sectionId))
        section->setVisible(visible);
}

// In groups that depend on the document type, the void section is shown only when no section fits
// and unused tabs are not hidden. For a wave in group 3 that means 15 visible, 16 and 14 hidden;
// for no document, 14 alone, or none with the hide option on.
void TRibbonControl::ConfigureSectionGroup(TDocument* document, int tabGroup)
{
    const bool hide = RibbonOptions().hideUnusedTabs;
    const bool wave = IsWave(document);
    const bool montage = IsMontage(document);
    // Compares class names through Qt's meta-object, so these document classes need no include
    // here.
    auto is = [document](const char* className) { return document && document->inherits(className); };
    switch (tabGroup) {
    case 0:
        SetSectionVisible(3, wave);
        SetSectionVisible(4, montage);
        if (wave || montage) {
            // Set only for a wave or a montage; other documents leave the previous value in place.
            m_snapshotDocument = document;
            AttachSnapshotButtons(document, wave ? m_waveSnapshotButtons : m_montageSnapshotButtons);
        }
        SetSectionVisible(2, !wave && !montage && !hide);
        break;
    case 1: {
        const bool batch = is("TBatchDoc");
        const bool dvdAudio = is("TDvdAudioDoc");
        const bool script = is("TScriptDoc");
        const bool podcast = is("TRssFeedDoc");
        SetSectionVisible(6, wave);
        SetSectionVisible(7, montage);
        SetSectionVisible(8, batch);
        SetSectionVisible(9, dvdAudio);
        SetSectionVisible(11, script);
        SetSectionVisible(10, podcast);
        SetSectionVisible(5, !(wave || montage || batch || dvdAudio || script || podcast) && !hide);
        break;
    }
    // The configuring call is the left operand and so always runs, whatever the hide option says.
    // Swapping the two would leave the Insert section stale when unused tabs are hidden.
    case 2: SetSectionVisible(12, !ConfigureInsertSection(document) && !hide); break;
    case 3:
        SetSectionVisible(15, wave);
        SetSectionVisible(16, montage);
        SetSectionVisible(14, !wave && !montage && !hide);
        break;
    case 4:
    case 5:
    case 8:
    case 9:
        // The sections of these groups decide for themselves; while they are missing, the void section stands in.
        SetSectionVisible(kVoidSectionOfGroup[tabGroup], !hide);
        break;
    case 6:
        SetSectionVisible(22, wave);
        SetSectionVisible(21, !hide && !wave);
        break;
    case 7:
        SetSectionVisible(24, wave);
        SetSectionVisible(23, !hide && !wave);
        break;
    default: {
        // Limits the warning to one per run, since this function is called for every group on each
        // document change.
        static bool warned = false;
        if (!warned) {
            warned = true;
            qWarning("ConfigureSectionGroup(%d)", __LINE__);
        }
        break;
    }
    }
}

// Returns false, changing nothing, when the id has no section in the ribbon. That includes id 0,
// which a failed table lookup yields, so callers can try one candidate after another.
bool TRibbonControl::MakeSectionCurrent(int sectionId, bool force)
{
    TRibbonSection* section = m_sections.value(sectionId);
    const int index = section ? Sections().indexOf(section) : -1;
    if (index < 0)
        return false;
    // The tab bar reports the change, which switches the section and records it.
    TabBar()->SetCurrentIndex(index, force);
    return true;
}

// Runs in a fixed order: note the current tab, remember it for the old type, update the visibility
// of all groups, then choose a tab. Choosing earlier would work on visibility that still belongs
// to the previous document.
void TRibbonControl::rb_configureForDocument(TDocument* document)
{
    const TDepthGuard outer(configuringDepth);
    const TDepthGuard inner(currentSectionCheckDepth);
    const TBenchTimer timer("TRibbonControl::rb_configureForDocument");
    const int current = TabBar() ? TabBar()->CurrentIndex() : -1;
    const TRibbonSection* previous = Sections().value(current);
    // Taken before the groups change, because it is used later to find a tab of the same title for
    // the new document.
    const QString previousTitle = !previous ? QString() : previous->Tab() ? previous->Tab()->Text() : previous->Title();
    const int previousId = previous ? SectionIdOf(previous) : 0;
    // 0 stands for no document or one without a factory, and nothing is remembered for it.
    const unsigned type = document && document->GetFactory() ? unsigned(document->GetFactory()->GetKindId()) : 0;
    const unsigned previousType = m_currentDocType;
    const bool typeChanged = type != m_currentDocType;
    if (typeChanged) {
        // The section is kept for the type that is left, so that each type comes back to its own last tab.
        RememberSection(previousId);
        // Must follow the call above, since RememberSection files the section under the type
        // stored here.
        m_currentDocType = type;
    }
    timer.Step("After docType != m_currentDocType");
    for (int group : std::as_const(m_tabGroups))
        ConfigureSectionGroup(document, group);
    timer.Step("After ConfigureSectionGroup");
    timer.Step("Before updateCurrentSection");
    // Going from one wave to another keeps the tab the user is on; a tab is chosen only when the
    // type changes.
    if (typeChanged) {
        const bool first = previousType == 0;
        const QByteArray name = KindName(type);
        // Suppose a wave shows Process (15) and a montage is activated for the first time. Nothing
        // is remembered, so the lookup gives 0 and fails; 15 is not a void section, so a tab
        // titled "Process" is tried next, and the default for the type comes last. While the
        // ribbon is folded, only the attempt by title is made. Coming from no document, the change
        // is forced.
        if (!IsFolded() && MakeSectionCurrent(m_rememberedSections.value(name), first)) {
            timer.Step("After ActivateSectionByKey");
        } else if (!m_voidSections.contains(previousId) && ActivateNamedSection(previousTitle, false, first)) {
            timer.Step("After ActivateNamedSection");
        } else if (!IsFolded() && MakeSectionCurrent(m_defaultSections.value(name), first)) {
            timer.Step("After ActivateSectionByKey #2");
        }
    }
    // The guard's count is lifted for this one call, so that the section check runs at the
    // caller's level, and then restored so that the guard's destructor leaves the counter
    // balanced.
    --currentSectionCheckDepth;
    updateCurrentSection();
    ++currentSectionCheckDepth;
}

void TRibbonControl::OnSectionShown(TRibbonSection* section, TDocument* document)
{
    const int id = SectionIdOf(section);
    // The check for 0 matters: an unknown id would look up group 0 by default and reconfigure the
    // View group.
    if (id != 0)
        ConfigureSectionGroup(document, m_sectionGroups.value(id));
}

void TRibbonControl::RememberSection(int sectionId)
{
    // Void sections are not remembered, as coming back to one would offer the user nothing.
    // Without a document type there is no name to store the section under.
    if (sectionId == 0 || m_voidSections.contains(sectionId) || m_currentDocType == 0)
        return;
    m_rememberedSections.insert(KindName(m_currentDocType), sectionId);
}

void TRibbonControl::OnCurrentSectionChanged(int index)
{
    // An index outside the list, such as -1 for no tab, gives null and is ignored. Tabs chosen by
    // rb_configureForDocument arrive here too, and count for the new type because that is already
    // set.
    if (const TRibbonSection* section = Sections().value(index))
        RememberSection(SectionIdOf(section));
}

// Goes by title rather than by id because all sections of a group share it, so one command serves
// every document type. An unknown group has no title and gives false.
bool TRibbonControl::ActivateTabGroup(int tabGroup, bool force)
{
    const QString title = m_groupTitles.value(tabGroup);
    if (title.isEmpty())
        return false;
    return ActivateNamedSection(title, force, false);
}

void TRibbonControl::ActivateFadeInEditing(bool force)
{
    // An unforced call does not switch tabs while the ribbon is folded, but the two actions are
    // set in either case.
    if (force || !IsFolded())
        MakeSectionCurrent(18, false);
    // Either action may be null, so each is checked on its own. The pair is kept exclusive by
    // hand: one is checked, then the other cleared.
    if (m_fadeInAction)
        m_fadeInAction->setChecked(true);
    if (m_fadeOutAction)
        m_fadeOutAction->setChecked(false);
}

// The mirror image of ActivateFadeInEditing. Both lead to section 18, so the checked action is
// what tells the two modes apart.
void TRibbonControl::ActivateFadeOutEditing(bool force)
{
    if (force || !IsFolded())
        MakeSectionCurrent(18, false);
    if (m_fadeOutAction)
        m_fadeOutAction->setChecked(true);
    if (m_fadeInAction)
        m_fadeInAction->setChecked(false);
}

void TRibbonControl::_ActiveClipChange()
{
    // TODO(montage): pass the active montage to the envelope and fade sections' configure functions.
}
