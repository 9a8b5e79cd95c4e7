// The Insert tab's section for audio files and montages: the Markers panels with the names of the next markers, and
// the panels that insert audio files, signals, imports and clip sources.

#include "shell/ribbon/ribbon_control.h"

#include "audio/variables/contextual_variable_set.h"
#include "base/streams/tagged_input_stream.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/ribbon/ribbon_buttons.h"
#include "qtx/ribbon/ribbon_panel.h"
#include "qtx/ribbon/ribbon_section.h"
#include "wave/document/wave.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// Builds one ribbon section that two document types share, with a separate set of panels for each.
// SetupInsertSection creates the panels and, through CreateMarkersPanel and
// CreateMarkerNameButtons, fills m_markerNames, the table per document kind that the later calls
// read. Name histories are loaded from the configuration stream while the fields are made, and
// writers are registered to store them again. Afterwards GetMarkerName and GetEndMarkerName turn
// the field texts into names, and ConfigureInsertSection picks the panels that fit a document.
// Until setup has run, the field pointers are null and read as empty text.
constexpr int kIcon16 = 0;
// The panel takes these as size codes, not pixel counts: here 2 goes with text under the icon and
// 0 with text beside it.
constexpr int kIcon32 = 2;
constexpr int kIconOwnSize = 3;
// Also the stem of the two chunk names that hold the name histories, so a changed value would
// leave histories already saved unfound.
constexpr char kInsertSectionKey[] = "WaveMontageInsert";

/// Marker kinds that close a pair: CD track end, loop end, exclusion end, region end, error end, correction end.
constexpr uint32_t kClosingMarkerKinds = 0x15288;

// Tests one bit of the mask, in which bits 3, 7, 9, 12, 14 and 16 are set. Kind 3 gives 0x15288 >>
// 3 = 0x2A51, whose lowest bit is 1, so it closes a pair; kind 4 gives 0x1528 and does not. The
// range check comes first because shifting a 32-bit value by a negative count or by 32 and more is
// undefined.
bool IsClosingKind(int markerKind)
{
    return markerKind >= 0 && markerKind < 32 && (kClosingMarkerKinds >> markerKind) & 1;
}

// Lets the name getters work before the fields exist: a null field counts as empty text.
QString FieldText(const TLineEdit* field)
{
    return field ? field->GetText() : QString();
}

void AddPanelSeparator(TRibbonPanel* panel)
{
    // The panel is the parent and so deletes the separator with itself.
    auto* separator = new QAction(panel);
    separator->setSeparator(true);
    panel->addAction(separator);
}

TLineEdit* CreateNameField(TRibbonPanel* panel, const QString& placeholder, const QString& toolTip,
                           const QString& whatsThis)
{
    auto* field = new TLineEdit(panel);
    field->SetHintButton(true);
    field->SetEraseButton(true);
    field->SetCanVariable(true);
    // The inner line edit is a widget of its own, so it gets the help texts as well as the outer
    // field; the placeholder and the key property go to it alone.
    if (QLineEdit* edit = field->GetLineEdit()) {
        edit->setPlaceholderText(placeholder);
        edit->setToolTip(toolTip);
        edit->setWhatsThis(whatsThis);
        edit->setProperty("ReturnKeyLeadsToExternFocus", true);
    }
    field->setToolTip(toolTip);
    field->setWhatsThis(whatsThis);
    return field;
}

/// The marker commands in their groups; the list holds null where a key is not registered.
QList<QAction*> CreateMarkerButtons(TRibbonPanel* panel)
{
    // Seven groups, parted by six separators. The separators are not in the returned list, which
    // has one entry per key in this order.
    static const std::initializer_list<std::initializer_list<const char*>> groups = {
        {"ActInsertGenericMarker", "ActInsertTempMarker", "ActInsertPlaybackStartMarker"},
        {"ActInsertCdTrackStartMarker", "ActInsertCdTrackEndMarker", "ActCreateCdTrackFromSelection",
         "ActInsertCdTrackSpliceMarker", "ActInsertCdTrackIndexMarker"},
        {"ActInsertRegionStartMarker", "ActInsertRegionEndMarker", "ActCreateGenericRegionFromSelection"},
        {"ActInsertLoopStartMarker", "ActInsertLoopEndMarker", "ActCreateLoopFromSelection"},
        {"ActInsertMuteStartMarker", "ActInsertMuteEndMarker", "ActCreateMuteRegionFromSelection"},
        {"ActInsertErrorStartMarker", "ActInsertErrorEndMarker", "ActCreateErrorRegionFromSelection"},
        {"ActInsertCorrectionStartMarker", "ActInsertCorrectionEndMarker", "ActCreateCorrectionRegionFromSelection"},
    };
    QList<QAction*> actions;
    bool first = true;
    for (const auto& group : groups) {
        if (!first)
            AddPanelSeparator(panel);
        first = false;
        for (const char* key : group)
            actions.append(panel->AddActionKey(key, kIconOwnSize, Qt::ToolButtonIconOnly));
    }
    return actions;
}

TRibbonPanel* NewPanel(TRibbonSection* section, const QString& title, int layout)
{
    auto* panel = new TRibbonPanel(nullptr, title, layout);
    section->AddPanel(-1, panel);
    return panel;
}

} // namespace

void TRibbonControl::SetupInsertSection(TTaggedInputStream& stream)
{
    // Section 13 is the number that ConfigureInsertSection shows and hides; the two must stay the
    // same.
    TRibbonSection* section = CreateBuilderSection(13, 2);
    m_markerNames[kAudioObjectWave].panel = CreateMarkersPanel(section, stream, kAudioObjectWave);
    m_markerNames[kAudioObjectMontage].panel = CreateMarkersPanel(section, stream, kAudioObjectMontage);
    // Leaving the section saves the histories, which are written under the keys of the two kinds.
    AddConfigWriter(kInsertSectionKey, [](TTaggedOutputStream&) {});

    m_audioFilePanel = NewPanel(section, tr("Audio File"), kRibbonColumnFlow);
    for (const char* key : {"ActInsertWaveAtStart", "ActInsertWaveAtEnd", "ActInsertWaveAtCursor"})
        // TODO(shell): each with the insert menu of audio files to pick from, once file picker menus exist.
        m_audioFilePanel->AddActionKey(key, kIcon16, Qt::ToolButtonTextBesideIcon);

    m_signalPanel = NewPanel(section, tr("Signal"), kRibbonColumnFlow);
    m_signalPanel->AddActionKey("ActFastMute", kIcon16, Qt::ToolButtonTextBesideIcon);
    m_signalPanel->AddActionWithPresetMenu("ActSilence", kIcon16, Qt::ToolButtonTextBesideIcon);
    m_signalPanel->AddActionWithPresetMenu("ActBleepCensor", kIcon16, Qt::ToolButtonTextBesideIcon);

    m_importPanel = NewPanel(section, tr("Import"), kRibbonColumnFlow);
    // TODO(montage): the montage import commands with their file picker menus.
    m_importPanel->AddActionKey("ActAddAudioFilesAtCursor", kIcon32, Qt::ToolButtonTextUnderIcon);
    AddPanelSeparator(m_importPanel);
    m_importPanel->AddActionKey("ActAddVideoFileAtCursor", kIcon32, Qt::ToolButtonTextUnderIcon);
    AddPanelSeparator(m_importPanel);
    m_importPanel->AddActionKey("ActLoadInsertClips", kIcon16, Qt::ToolButtonTextBesideIcon);
    m_importPanel->AddActionKey("ActAddAudioMontagesAtCursor", kIcon16, Qt::ToolButtonTextBesideIcon);

    m_selectedClipPanel = NewPanel(section, TRibbonSection::tr("Selected Clip"), kRibbonDistributedColumns);
    m_selectedClipPanel->AddActionKey("ActCloneAndSubstitute", kIcon16, Qt::ToolButtonTextBesideIcon);
    // TODO(montage): the clip source menus chosen by the active clip's media kind.
    m_selectedClipPanel->AddActionKey("ActReplaceClipSource", kIcon16, Qt::ToolButtonTextBesideIcon);
}

TRibbonPanel* TRibbonControl::CreateMarkersPanel(TRibbonSection* section, TTaggedInputStream& stream, EAudioObject kind)
{
    auto* panel = new TRibbonPanel(nullptr, tr("Markers"), kRibbonColumnFlow);
    section->AddPanel(-1, panel);
    panel->SetTitle(tr("Markers"), Qt::AlignLeft);
    if (TActionRegistry* registry = TActionRegistry::MainWindowRegistry())
        if (QAction* option = registry->FindAction("ActInsertGenericMarkerEx"))
            panel->SetOptionAction(option);
    // Gives "WaveMontageInsertWave" or "WaveMontageInsertMontage", so that the two kinds keep
    // separate histories.
    const QByteArray key = QByteArray(kInsertSectionKey) + (kind == kAudioObjectWave ? "Wave" : "Montage");
    CreateMarkerNameButtons(panel, stream, key, kind);
    AddPanelSeparator(panel);
    for (QAction* action : CreateMarkerButtons(panel)) {
        if (!action)
            continue;
        // The fields are looked up in m_markerNames when the command fires, not captured here.
        // With the ribbon as context object, Qt drops the connection when the ribbon is destroyed.
        connect(action, &QAction::triggered, this, [this, kind] {
            for (TLineEdit* field : {m_markerNames[kind].nameField, m_markerNames[kind].endNameField})
                if (field)
                    field->UpdateHistory();
        });
    }
    return panel;
}

// Creates the name field, the check box and the end name field in that order, and stores them in
// the entry of the kind. Both histories have to be loaded between EnterChunk and LeaveChunk; when
// the chunk is absent, the fields simply start without a stored history.
void TRibbonControl::CreateMarkerNameButtons(TRibbonPanel* panel, TTaggedInputStream& stream, const QByteArray& key,
                                             EAudioObject kind)
{
    TMarkerNames& names = m_markerNames[kind];
    // The histories are read from the chunk that their writers fill, one for each kind of document.
    const bool entered = stream.EnterChunk(key.constData());

    names.nameField =
        CreateNameField(panel, QCoreApplication::translate("Audio", "Marker Name"), TRibbonPanel::tr("Marker Name"),
                        TRibbonPanel::tr("Name of the next marker to create"));
    panel->AddWidget(names.nameField);
    if (entered)
        names.nameField->LoadHistory(stream, "mna");
    TLineEdit* nameField = names.nameField;
    // The tag must match the one given to LoadHistory, "mna" here and "ena" for the end name. The
    // writer holds a plain pointer, so the field must still exist whenever the writer is called.
    AddConfigWriter(key, [nameField](TTaggedOutputStream& out) { nameField->SaveHistory(out, "mna"); });

    names.differentNameBox =
        new QCheckBox(QCoreApplication::translate("Audio", "Different Name for End Marker"), panel);
    names.differentNameBox->setWhatsThis(TRibbonPanel::tr("If this option is activated, the name for a closing marker "
                                                          "can be set independently from its opening marker."));
    panel->AddWidget(names.differentNameBox);

    names.endNameField = CreateNameField(
        panel, QCoreApplication::translate("Audio", "End Marker Name"), TRibbonPanel::tr("End Marker Name"),
        TRibbonPanel::tr("Name of the next closing marker to create (in case of region)"));
    if (entered)
        names.endNameField->LoadHistory(stream, "ena");
    TLineEdit* endNameField = names.endNameField;
    AddConfigWriter(key, [endNameField](TTaggedOutputStream& out) { endNameField->SaveHistory(out, "ena"); });
    panel->AddWidget(names.endNameField);
    // A new check box is unchecked, and toggled is emitted only on a change, so the matching
    // disabled state has to be set by hand.
    names.endNameField->setEnabled(false);

    // The translated label of the check box sets the least width of both fields, which keeps them
    // as wide as the box in any language.
    const int width = names.differentNameBox->sizeHint().width();
    names.nameField->setMinimumWidth(width);
    names.endNameField->setMinimumWidth(width);
    connect(names.differentNameBox, &QCheckBox::toggled, names.endNameField, &QWidget::setEnabled);
    // The variables are handed over when a field asks for its menu, not when it is made, so they
    // can follow the active document.
    for (TLineEdit* field : {names.nameField, names.endNameField})
        connect(field, &TLineEdit::signalWantLineEditMenuGerm, this, &TRibbonControl::_GrabContextData,
                Qt::UniqueConnection);
    // Only a chunk that was entered may be left; otherwise the stream would lose its place for the
    // sections read after this one.
    if (entered)
        stream.LeaveChunk();
}

QString TRibbonControl::ExpandForActiveDocument(QString text) const
{
    // Has to come first: the set is dereferenced without a check, and an older one could still be
    // bound to a document that is no longer active.
    RenewContextVariables();
    m_contextVariables->Expand(text, true);
    return text;
}

// The end name is used only if the box is checked and the kind closes a pair: with the box
// checked, kind 3 reads the end field and kind 2 the opening one. An empty end field is not
// replaced by the opening name. The document kind selects the fields, while the variables come
// from the active document.
QString TRibbonControl::GetMarkerName(EAudioObject kind, int markerKind) const
{
    // Any value other than montage falls to entry 0, which keeps the index inside the array of
    // two.
    const TMarkerNames& names = m_markerNames[kind == kAudioObjectMontage ? 1 : 0];
    const bool different = names.differentNameBox && names.differentNameBox->isChecked();
    return ExpandForActiveDocument(
        FieldText(different && IsClosingKind(markerKind) ? names.endNameField : names.nameField));
}

QString TRibbonControl::GetEndMarkerName(EAudioObject kind, int markerKind) const
{
    const TMarkerNames& names = m_markerNames[kind == kAudioObjectMontage ? 1 : 0];
    // With the box checked the end field is taken whatever the marker kind. Otherwise
    // GetMarkerName finds the box unchecked too and returns the opening name, so both markers of a
    // pair share it.
    if (names.differentNameBox && names.differentNameBox->isChecked())
        return ExpandForActiveDocument(FieldText(names.endNameField));
    return GetMarkerName(kind, markerKind);
}

// Null until the panel of that kind has been built, so callers have to check the result.
TLineEdit* TRibbonControl::MarkerNameField(EAudioObject kind, bool endName) const
{
    const TMarkerNames& names = m_markerNames[kind == kAudioObjectMontage ? 1 : 0];
    return endName ? names.endNameField : names.nameField;
}

QCheckBox* TRibbonControl::DifferentEndNameBox(EAudioObject kind) const
{
    return m_markerNames[kind == kAudioObjectMontage ? 1 : 0].differentNameBox;
}

// Returns whether the section serves the document. For a null document or another type it hides
// the section and leaves the panels as they were.
bool TRibbonControl::ConfigureInsertSection(TDocument* document)
{
    const bool wave = qobject_cast<TWave*>(document) != nullptr;
    // The montage is recognised by its class name, so its header is not needed here. Unlike
    // qobject_cast, which accepts null, inherits needs the check before it.
    const bool montage = document && document->inherits("TMontage");
    SetSectionVisible(13, wave || montage);
    if (!wave && !montage)
        return false;
    // Each panel is paired with the type it belongs to. Every panel is set on each call, so
    // switching from an audio file to a montage also hides the audio file's panels.
    const std::pair<TRibbonPanel*, bool> panels[] = {
        {m_markerNames[kAudioObjectWave].panel, wave},
        {m_markerNames[kAudioObjectMontage].panel, montage},
        {m_audioFilePanel, wave},
        {m_signalPanel, wave},
        {m_importPanel, montage},
        {m_selectedClipPanel, montage},
        {m_superClipPanel, montage},
    };
    for (const auto& [panel, shown] : panels) {
        // A panel that has not been created is passed over.
        if (!panel)
            continue;
        // Recorded for folded panels too, whose own visibility is not touched below and so does
        // not tell whether they belong to the document.
        panel->shownInSection = shown;
        // A folded panel is a popup of its own: only its button stands in the section.
        if (panel->folded && panel->FoldedButton())
            panel->FoldedButton()->setVisible(shown);
        else
            panel->setVisible(shown);
    }
    return true;
}
