/*
 * Lets the user edit an audio file format on a working copy and hands it back only when the dialog
 * is accepted. PresetToUi has the configuration compute the permitted formats, channels, rates and
 * depths, and then fills the boxes from these lists, so BuildLists has to run before the update
 * methods. A change of type or audio format goes into the working copy at once and refills the
 * boxes that depend on it, whereas extension, channels, rate and depth are collected by UiToPreset
 * when the dialog closes. The encoder and metadata settings live in two sub-presets whose data is
 * kept in step with the working copy. The EditAudioFileFormat functions wrap the dialog and report
 * whether the format really changed.
 */
#include "audio/files/dialogs/audio_file_format_dialog.h"

#include "audio/files/registry/file_data_memory.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/files/settings/format_selection.h"
#include "audio/files/settings/multi_format_model.h"
#include "audio/files/settings/recent_formats.h"
#include "audio/metadata/editor/riff_metadata_dialog.h"
#include "audio/values/sample_pattern.h"
#include "base/settings/auto_setting.h"
#include "qtx/dialogs/form.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/menus/menu.h"
#include "qtx/presets/preset_box.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "qtx/views/table_view.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// Kept as a 64-bit value because the combo boxes store their item data in that form.
constexpr int64_t kMatchSource = int64_t(EFileType::MatchSource);

// Looks the text up in the translation context "Audio" instead of the dialog's own, for texts that
// come from a plain table and not from tr().
QString AudioText(const char* text)
{
    return QCoreApplication::translate("Audio", text);
}

bool IsMatchSource(EFileType type)
{
    return type == EFileType::MatchSource;
}

// The extensions that the host's own types accept, the first being their default.
QStringList BuiltInExtensions(EFileType type)
{
    switch (type) {
    case EFileType::Wav: return {"wav", "bwf"};
    case EFileType::Aiff: return {"aif", "aiff", "aifc"};
    case EFileType::Au: return {"au", "snd"};
    case EFileType::MuLaw: return {"ulaw"};
    case EFileType::ALaw: return {"alaw"};
    case EFileType::RawLittleEndian:
    case EFileType::RawBigEndian: return {"raw", "pcm"};
    default: return {};
    }
}

// The types that the host handles itself. BuildTypeList passes over modules that claim one of
// them, and UpdateFileExtensionBox takes their extensions from BuiltInExtensions. A type added
// here thus needs an entry in both of those places as well.
bool IsBuiltInType(EFileType type)
{
    switch (type) {
    case EFileType::RawLittleEndian:
    case EFileType::RawBigEndian:
    case EFileType::Wav:
    case EFileType::Aiff:
    case EFileType::Au:
    case EFileType::MuLaw:
    case EFileType::ALaw:
    case EFileType::MatchSource: return true;
    default: return false;
    }
}

// The types offered under kFormatEncoderChecker. None of them is built in, so in that mode the
// type list consists of module entries alone.
bool IsCheckerType(EFileType type)
{
    return type == EFileType::Mp2 || type == EFileType::Mp3 || type == EFileType::OggVorbis || type == EFileType::Aac;
}

// The two callbacks go through RememberedSaveFormat() instead of naming an object, so the format
// is constructed on first use and doesn't depend on the order in which static objects are
// initialised.
TAutoSetting gRememberedSaveFormatSetting(
    200, "TAudioFileFormatConfigPtr",
    [](TTaggedInputStream& in) { RememberedSaveFormat().ap_readContents(in, 0, "Format"); },
    [](TTaggedOutputStream& out) { RememberedSaveFormat().ap_writeContents(out, 0, "Format"); });

} // namespace

// One object for the whole program, returned by reference: a change by one caller is seen by the
// others and is what the setting above writes.
TAudioFileFormatConfig& RememberedSaveFormat()
{
    static TAudioFileFormatConfig format;
    return format;
}

// Shared by the whole program like the format above, but not part of that setting; it starts as
// false.
bool& KeepSaveFormat()
{
    static bool keep = false;
    return keep;
}

// Builds the widgets as one nested description. The order of the two pages matters: the single
// format is page 0 and the list of formats is page 1, and _MultiFormat switches between them by
// these indexes.
void Ui::AudioFileFormat::setupUi(QWidget* form)
{
    using namespace Form;
    const auto label = [](QLabel*& member, const char* name, const QString& text) {
        return Make(member, name).Text(text).TextAlign(Qt::AlignRight | Qt::AlignVCenter);
    };
    const auto combo = [](QComboBox*& member, const char* name, const QString& whatsThis) {
        return Make(member, name).Set("maxVisibleItems", 30).WhatsThis(whatsThis);
    };
    Build(form,
          {.name = "AudioFileFormat",
           .title = tr("Audio File Format"),
           .size = {398, 323},
           .sizeGrip = true,
           .whatsThisButton = "topRight"},
          Column{
              CONTROL(m_subDialogs)
                  .Pages({
                      CONTROL(page).Holds(Grid{
                          {label(m_labelType, "m_labelType", tr("Type")).At(0, 0),
                           combo(m_fileTypeBox, "m_fileTypeBox",
                                 tr("Select the type of file to create. The type governs the audio formats that can be "
                                    "chosen."))
                               .At(0, 1)},
                          {label(m_labelFileExtension, "m_labelFileExtension", tr("File Extension")).At(1, 0),
                           combo(m_fileExtBox, "m_fileExtBox",
                                 tr("Select the extension of the file name. Some types have only one extension."))
                               .At(1, 1)},
                          {label(m_labelAudioFormat, "m_labelAudioFormat", tr("Audio Format")).At(2, 0),
                           combo(m_audioFormatBox, "m_audioFormatBox",
                                 tr("Select how the audio is stored in the file. Some types have only one audio "
                                    "format."))
                               .At(2, 1)},
                          {Space(6).At(3, 0)},
                          {label(m_labelChannels, "m_labelChannels", tr("Channels")).At(4, 0),
                           combo(m_channelModeBox, "m_channelModeBox",
                                 tr("Select the channels of the file. A multichannel montage can produce several "
                                    "files."))
                               .At(4, 1)},
                          {label(m_labelSampleRate, "m_labelSampleRate", tr("Sample Rate")).At(5, 0),
                           combo(m_sampleRateBox, "m_sampleRateBox",
                                 tr("Select the sample rate of the file. <b>Only advised for simple conversions. For "
                                    "professional results, use the resample plug-in to add limiting and "
                                    "dithering.</b>"))
                               .At(5, 1)},
                          {label(m_labelBitResolution, "m_labelBitResolution", tr("Bit Depth")).At(6, 0),
                           combo(m_bitResolutionBox, "m_bitResolutionBox",
                                 tr("Select the bit depth of the samples, for the types that have one. Reducing the "
                                    "depth is only advised for simple conversions; dithering through the Master "
                                    "Section gives better results."))
                               .At(6, 1)},
                          {label(m_labelEncoding, "m_labelEncoding", tr("Encoding")).At(7, 0),
                           CONTROL(m_encodingBox)
                               .WhatsThis(tr("The settings of the encoder. Its Edit command opens a dialog of the "
                                             "format; settings can be saved and restored."))
                               .At(7, 1)},
                          {Space(6).At(8, 0)},
                          {label(m_labelAttributes, "m_labelAttributes", tr("Meta-Data")).At(9, 0),
                           CONTROL(m_metaDataBox)
                               .WhatsThis(tr("The metadata to write into the file. Its Edit command opens a dialog of "
                                             "the format; settings can be saved and restored."))
                               .At(9, 1)},
                          {Stretch().At(10, 1)},
                      }),
                      CONTROL(page_2).Holds(Grid{
                          {CONTROL(m_add)
                               .Icon("plus 16")
                               .WhatsThis(tr("Add a new file format preset to the list."))
                               .At(0, 0),
                           CONTROL(m_remove)
                               .Icon("minus 16")
                               .Disabled()
                               .WhatsThis(tr("Remove the selected file format preset from the list."))
                               .At(0, 1),
                           Make(this->label, "label")
                               .Text(tr("<b>Audio file format preset list</b>"))
                               .TextAlign(Qt::AlignCenter)
                               .Policy(QSizePolicy::Expanding, QSizePolicy::Preferred)
                               .At(0, 2)},
                          {CONTROL(m_formatList)
                               .WhatsThis(tr("Each format of the list can be activated or deactivated, rendered in "
                                             "a subfolder and given a suffix, to avoid conflicts between files "
                                             "of the same type (for example two different MP3 files). Click a "
                                             "format to modify it."))
                               .At(1, 0)
                               .Span(3)},
                          {CONTROL(m_multicoreRendering)
                               .Text(tr("Multicore Rendering"))
                               .WhatsThis(tr("If this option is activated, all audio files are generated in "
                                             "parallel by different processor cores, when possible. With high "
                                             "multicore settings in the batch processor, it is better to "
                                             "deactivate it."))
                               .At(2, 0)
                               .Span(3)},
                          {CONTROL(m_presetBoxEx).At(3, 0).Span(3)},
                      }
                                                .Named("gridLayout_3")
                                                .Margins(0)),
                  })
                  .Grow(),
              CONTROL(m_presetBox),
              CONTROL(m_singleMulti)
                  .Holds(Row{
                      CONTROL(m_singleFormat).Text(tr("Single File Format")).Checked(),
                      CONTROL(m_multiFormat).Text(tr("Multiple File Format")),
                      Stretch(),
                  }),
              CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help),
          });
    // Applies to the three preset boxes inside the pages; the box for the whole format below them
    // is left out.
    for (TPresetBox* box : {m_encodingBox, m_metaDataBox, m_presetBoxEx})
        box->setProperty("CanRestoreFactorySettings", false);
    // The buddy links let a label's shortcut reach its control. The constructor also relies on
    // them when it shares the help texts, so they must be set before setupUi returns.
    const std::pair<QLabel*, QWidget*> buddies[] = {
        {m_labelType, m_fileTypeBox},           {m_labelFileExtension, m_fileExtBox},
        {m_labelAudioFormat, m_audioFormatBox}, {m_labelChannels, m_channelModeBox},
        {m_labelSampleRate, m_sampleRateBox},   {m_labelBitResolution, m_bitResolutionBox},
        {m_labelEncoding, m_encodingBox},       {m_labelAttributes, m_metaDataBox},
    };
    for (const auto& [text, control] : buddies)
        text->setBuddy(control);
    TabOrder({m_fileTypeBox, m_fileExtBox, m_audioFormatBox, m_channelModeBox, m_sampleRateBox, m_bitResolutionBox,
              m_buttonBox});
}

// Edits m_working, a copy of the caller's format, so that a cancel leaves the original alone. The
// pointer to the original is kept and written through in done(), so that object has to outlive the
// dialog. Both sub-presets are given the address of m_working.
TAudioFileFormatDialog::TAudioFileFormatDialog(QWidget* parent, TAudioFileFormatConfig* single,
                                               const TSamplePattern* source, TSourceBits sourceBits, int32_t flags)
    : TDialog(parent, kStandardDialogFlags), m_single(single), m_working(*single),
      m_encodingPreset(&m_working, TPseudoConfig::kEncoderBlock),
      m_metadataPreset(&m_working, TPseudoConfig::kAttributeBlock), m_source(source), m_sourceBits(sourceBits),
      m_flags(flags)
{
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    // The checker mode implies two further flags. They must be set before BuildTypeList and
    // PresetToUi, which read them.
    if (m_flags & kFormatEncoderChecker)
        m_flags |= kFormatNoMatchSourceType | kFormatFixedExtension;
    // When a preset is being edited, Save takes the place of OK. SaveAs is tried only if Save
    // returns false, and the dialog closes only if one of the two succeeds.
    if (m_flags & kFormatPresetEditing) {
        m_buttonBox->removeButton(m_buttonBox->button(QDialogButtonBox::Ok));
        connect(m_buttonBox->addButton(QDialogButtonBox::Save), &QPushButton::clicked, this, [this] {
            TPresetBox* box = Ui::AudioFileFormat::m_presetBox;
            if (box->Save() || box->SaveAs())
                accept();
        });
    }
    // A Save button has the accept role in Qt, so clicking it also emits accepted(). With this
    // connection in preset editing, the dialog would close even after a failed save.
    if (!(m_flags & kFormatPresetEditing))
        connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    InitButtonBox(m_buttonBox);
    // This constructor starts with a single format: the switch between the modes is hidden and the
    // first page shown.
    m_singleMulti->hide();
    m_subDialogs->setCurrentWidget(page);
    m_forcedOpenPosition = k_op_parentCenterOrSo;
    m_loadLastPreset = false;
    Ui::AudioFileFormat::m_presetBox->SetPreset(this, &m_working, true);
    // Remembered for EditAudioFileFormat, which passes it to its caller even when the dialog is
    // cancelled.
    connect(Ui::AudioFileFormat::m_presetBox, &TPresetBox::signalSavedPreset, this, [this] { m_presetSaved = true; });
    // A loaded preset replaces the contents of m_working, so the lists and boxes are built anew.
    // The names of the sub-presets belonged to the former contents and are reset.
    connect(Ui::AudioFileFormat::m_presetBox, &TPresetBox::signalLoadedPreset, this, [this] {
        PresetToUi();
        UpdateSubPresetTitles(true);
    });
    // Ties the working copy to the sub-presets of this dialog. The pointers are valid only as long
    // as the dialog lives, so done() clears them before the format is copied out.
    m_working.attachedEncoderPreset = &m_encodingPreset;
    m_working.attachedAttributePreset = &m_metadataPreset;

    // The bold font marks entries in the lists: the WAV type, the PCM format of a WAV file, and
    // the entry with value 0 in the other lists.
    m_boldFont = m_fileTypeBox->font();
    m_boldFont.setWeight(75);
    m_encodingBox->SetPreset(this, &m_encodingPreset, false);
    m_encodingBox->AddMenuAction([this] { return EditSubPreset(true); }, tr("Edit..."));
    // Refers to the entry added on the line before, so nothing may be added in between.
    m_encodingBox->MenuEntries().back().defaultEntry = true;
    m_metaDataBox->SetPreset(this, &m_metadataPreset, false);
    m_metaDataBox->AddMenuAction([this] { return EditSubPreset(false); }, tr("Edit..."));
    m_metaDataBox->MenuEntries().back().defaultEntry = true;
    connect(m_encodingBox, &TPresetBox::signalStartMenuOpportunity, this, &TAudioFileFormatDialog::_EncodingMenuHook);
    connect(m_metaDataBox, &TPresetBox::signalStartMenuOpportunity, this, &TAudioFileFormatDialog::_MetaDataMenuHook);
    // Whichever box loaded a preset, both blocks are copied, which is harmless because the other
    // one already equals its copy in m_working. The extension is chosen again because it can
    // depend on the encoder settings.
    for (TPresetBox* box : {m_encodingBox, m_metaDataBox})
        connect(box, &TPresetBox::signalLoadedPreset, this, [this] {
            m_working.encoderBlock = m_encodingPreset.data;
            m_working.attributeBlock = m_metadataPreset.data;
            UpdateFileExtensionBox(true);
            UpdateSubPresetTitles(false);
        });

    BuildTypeList();
    // Channels, sample rate and bit depth stay open in read-only mode. The update methods that
    // enable the extension, format, encoding and metadata boxes test the flag again, or the next
    // refresh would undo this.
    if (m_flags & kFormatReadOnly) {
        for (QWidget* widget : std::initializer_list<QWidget*>{m_fileTypeBox, m_fileExtBox, m_labelFileExtension,
                                                               m_audioFormatBox, m_encodingBox, m_metaDataBox})
            widget->setEnabled(false);
    }
    // Connected after the type list is filled, so that building it doesn't count as a choice by
    // the user.
    connect(m_fileTypeBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &TAudioFileFormatDialog::_NewType);
    connect(m_audioFormatBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TAudioFileFormatDialog::_NewSubFormat);
    connect(m_channelModeBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TAudioFileFormatDialog::_NewChannels);
    connect(m_sampleRateBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TAudioFileFormatDialog::_NewSampleRate);
    connect(m_multiFormat, &QRadioButton::toggled, this, &TAudioFileFormatDialog::_MultiFormat);
    TrackChanges(
        {m_fileTypeBox, m_fileExtBox, m_audioFormatBox, m_channelModeBox, m_sampleRateBox, m_bitResolutionBox});
    // Runs last, since it needs the type list, the final flags and the attached sub-presets.
    PresetToUi();
}

// Clears the links before the members are destroyed, so that m_working doesn't point at a
// sub-preset that is already gone, whatever the order of destruction.
TAudioFileFormatDialog::~TAudioFileFormatDialog()
{
    m_working.attachedEncoderPreset = nullptr;
    m_working.attachedAttributePreset = nullptr;
}

// Collects the host's types and those of the writing modules, sorts them together and stores each
// type's number as item data, so that later code never depends on the position in the list.
void TAudioFileFormatDialog::BuildTypeList()
{
    struct TEntry {
        QString text;
        int64_t id;
    };
    std::vector<TEntry> entries;
    const std::pair<const char*, EFileType> builtIn[] = {
        {"Match Source File", EFileType::MatchSource},
        {"Wave (Microsoft)", EFileType::Wav},
        {"AIFF (Apple)", EFileType::Aiff},
        {"Sun/Java", EFileType::Au},
        {"ULaw - US telephony format", EFileType::MuLaw},
        {"ALaw - EU telephony format", EFileType::ALaw},
        {"Raw PCM file (little endian)", EFileType::RawLittleEndian},
        {"Raw PCM file (big endian)", EFileType::RawBigEndian},
    };
    const bool checker = m_flags & kFormatEncoderChecker;
    for (const auto& [text, id] : builtIn) {
        // The entry for following the source is dropped on request. In checker mode the second
        // test drops the rest of this table too.
        if ((id == EFileType::MatchSource && (m_flags & kFormatNoMatchSourceType)) || (checker && !IsCheckerType(id)))
            continue;
        entries.push_back({AudioText(text), int64_t(id)});
    }
    for (const FIO_TPluginInfo* module : GetFioPlugins()) {
        // A module must be able to write, and must not claim a type that the host handles itself.
        if (!(module->flags & kFioCanWrite) || IsBuiltInType(module->typeId) ||
            (checker && !IsCheckerType(module->typeId)))
            continue;
        // One entry for each type: if two modules share an ID, the first one in the order of
        // GetFioPlugins gives the name.
        const bool listed =
            std::ranges::any_of(entries, [&](const TEntry& e) { return e.id == int64_t(module->typeId); });
        if (!listed)
            entries.push_back({module->name, int64_t(module->typeId)});
    }
    // Sorts by the text shown, without regard to case. Built-in names are translated by then, so
    // the order can differ between languages.
    std::ranges::sort(entries,
                      [](const TEntry& a, const TEntry& b) { return a.text.compare(b.text, Qt::CaseInsensitive) < 0; });
    // The first item added to an empty combo box becomes the current one, which would emit a
    // change signal.
    const QSignalBlocker blocker(m_fileTypeBox);
    m_fileTypeBox->clear();
    for (const TEntry& entry : entries) {
        m_fileTypeBox->addItem(entry.text, QVariant(qlonglong(entry.id)));
        if (entry.id == int64_t(EFileType::Wav))
            m_fileTypeBox->setItemData(m_fileTypeBox->count() - 1, m_boldFont, Qt::FontRole);
    }
}

// An empty box or one without a selection yields the fallback. Callers choose it so that it leads
// to a sensible result, mostly the value already stored.
int64_t TAudioFileFormatDialog::CurrentValue(const QComboBox* box, int64_t fallback) const
{
    return box->currentIndex() < 0 ? fallback : box->currentData().toLongLong();
}

// Replaces the items and marks the one whose value equals `bold`. It doesn't block signals itself,
// so callers hold a QSignalBlocker; otherwise clearing and adding would run the change handlers.
void TAudioFileFormatDialog::Fill(QComboBox* box, const TChoiceList& list, int64_t bold)
{
    box->clear();
    for (const TChoiceEntry& entry : list) {
        box->addItem(entry.text.ToQString(), QVariant(qlonglong(entry.value)));
        if (entry.value == bold)
            box->setItemData(box->count() - 1, m_boldFont, Qt::FontRole);
    }
}

// A value that isn't in the list gives index -1 and so clears the selection. Callers that need a
// selection test for this afterwards.
void TAudioFileFormatDialog::Select(QComboBox* box, int64_t value)
{
    box->setCurrentIndex(box->findData(QVariant(qlonglong(value))));
}

// Refreshes the two descriptors and the four choice lists, on which the update methods depend. Of
// the dialog's flags only the lowest four bits are passed on; the higher ones concern the dialog
// alone.
void TAudioFileFormatDialog::BuildLists(EFileType type, EFileType encoding)
{
    m_working.BuildChoiceList(type, encoding, m_source, m_sourceBits, true, &m_fileTypeDescriptor,
                              &m_encodingDescriptor, m_flags & 0xF, &m_formats, &m_channels, &m_rates, &m_depths);
}

// Brings the whole page in line with m_working, after construction and after a preset is loaded.
// It discards what the user chose in the boxes but UiToPreset has not yet collected.
void TAudioFileFormatDialog::PresetToUi()
{
    const TUpdateLock lock(this);
    // Must come first: the boxes below are filled from these lists, and the encoding and metadata
    // boxes also depend on the descriptors.
    BuildLists(m_working.fileType, m_working.encoding);
    {
        const QSignalBlocker blocker(m_fileTypeBox);
        Select(m_fileTypeBox, int64_t(m_working.fileType));
    }
    UpdateFileExtensionBox(false);
    UpdateAudioFormatBox();
    UpdateChannelBox();
    UpdateSampleRateBox();
    UpdateBitDepthAndEncoding();
    UpdateMetadataBox();
    UpdateSubPresetTitles(false);
}

// With `recompute` the extension is derived again from the type and the encoder settings. Without
// it the stored extension is kept if the type knows it, and otherwise the type's first one is
// shown.
void TAudioFileFormatDialog::UpdateFileExtensionBox(bool recompute)
{
    if (recompute)
        m_working.extension = ChooseFileExtension({}, m_working.fileType, FindFioPluginById(m_working.fileType),
                                                  EFileAccess::Write, m_working.encoderBlock);
    // With a fixed extension the box is never filled. Its index stays -1, so UiToPreset leaves the
    // stored extension as it is.
    if (m_flags & kFormatFixedExtension) {
        m_fileExtBox->setEnabled(false);
        m_labelFileExtension->setEnabled(false);
        return;
    }
    const QSignalBlocker blocker(m_fileExtBox);
    m_fileExtBox->clear();
    QStringList extensions;
    if (!IsMatchSource(m_working.fileType)) {
        const FIO_TPluginInfo* module = FindFioPluginById(m_working.fileType);
        // The host's own types use the built-in table even if a module with the same ID is found.
        // A type with neither gives an empty list.
        extensions = module && !IsBuiltInType(m_working.fileType) ? SplitFioExtensions(module->saveExtensions)
                                                                  : BuiltInExtensions(m_working.fileType);
    }
    for (int i = 0; i < extensions.size(); ++i)
        m_fileExtBox->addItem(extensions[i], i);
    const QString current = m_working.extension.ToQString();
    // Index 0 is the answer when no extension matches. After a change from WAV to AIFF the stored
    // "wav" isn't among "aif", "aiff" and "aifc", so "aif" is shown, and UiToPreset stores it.
    int index = 0;
    for (int i = 0; i < extensions.size(); ++i) {
        if (extensions[i].compare(current, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    }
    m_fileExtBox->setCurrentIndex(extensions.isEmpty() ? -1 : index);
    // A single extension leaves nothing to choose, so the box is disabled though still filled. The
    // label goes by the count alone, not by the read-only flag.
    const bool several = extensions.size() >= 2;
    m_fileExtBox->setEnabled(several && !(m_flags & kFormatReadOnly));
    m_labelFileExtension->setEnabled(several);
}

// Only WAV lets the user choose how the audio is stored. Other types show their format in a
// disabled box, and following the source leaves the box empty.
void TAudioFileFormatDialog::UpdateAudioFormatBox()
{
    const QSignalBlocker blocker(m_audioFormatBox);
    m_audioFormatBox->clear();
    const bool wav = m_working.fileType == EFileType::Wav;
    if (!IsMatchSource(m_working.fileType)) {
        Fill(m_audioFormatBox, m_formats, wav ? int64_t(EFileType::Wav) : -1);
        Select(m_audioFormatBox, int64_t(m_working.encoding));
    }
    m_audioFormatBox->setEnabled(wav && !(m_flags & kFormatReadOnly));
    m_labelAudioFormat->setEnabled(wav);
}

// Value 0 means that the channels follow the source. Clearing the box when the type itself follows
// the source gives index -1, so UiToPreset then leaves the stored channel settings untouched.
void TAudioFileFormatDialog::UpdateChannelBox()
{
    const QSignalBlocker blocker(m_channelModeBox);
    m_channelModeBox->clear();
    const bool match = IsMatchSource(m_working.fileType);
    m_channelModeBox->setEnabled(!match);
    m_labelChannels->setEnabled(!match);
    if (match)
        return;
    Fill(m_channelModeBox, m_channels, 0);
    const bool hasMatch = m_channelModeBox->findData(QVariant(qlonglong(0))) >= 0;
    // Following the source counts only if the list offers it; otherwise the last explicit choice
    // is used.
    int64_t value = hasMatch && m_working.followChannels ? 0 : int64_t(m_working.channelChoice);
    // A choice that the new type doesn't offer is replaced by 6 if that is listed, else by 3. A
    // stored 10 with a list of 3 and 6, for example, becomes 6.
    if (m_channelModeBox->findData(QVariant(qlonglong(value))) < 0)
        value = m_channelModeBox->findData(QVariant(qlonglong(6))) >= 0 ? 6 : 3;
    Select(m_channelModeBox, value);
}

void TAudioFileFormatDialog::UpdateSampleRateBox()
{
    const QSignalBlocker blocker(m_sampleRateBox);
    m_sampleRateBox->clear();
    const bool match = IsMatchSource(m_working.fileType);
    m_sampleRateBox->setEnabled(!match);
    m_labelSampleRate->setEnabled(!match);
    if (match)
        return;
    TChoiceList rates = m_rates;
    // This entry is a marker in the list and not a rate; selected, it would be stored as the
    // sample rate.
    std::erase_if(rates, [](const TChoiceEntry& entry) { return entry.value == kCustomizeRatesMarker; });
    // TODO(audio): offer the editor of the rate list when the encoder accepts other rates.
    Fill(m_sampleRateBox, rates, 0);
    const bool hasMatch = m_sampleRateBox->findData(QVariant(qlonglong(0))) >= 0;
    Select(m_sampleRateBox, hasMatch && m_working.followSampleRate ? 0 : m_working.sampleRate);
    // A stored rate that the type doesn't offer gives way to the first entry: 96000 isn't found in
    // a list of 44100 and 48000, so the first of those is selected.
    if (m_sampleRateBox->currentIndex() < 0 && m_sampleRateBox->count() > 0)
        m_sampleRateBox->setCurrentIndex(0);
}

// Both controls are handled here because they depend on the encoder: without a list of depths the
// depth box is hidden, and without an edit function the encoding box is. When following the source
// they keep that visibility but are disabled.
void TAudioFileFormatDialog::UpdateBitDepthAndEncoding()
{
    m_encodingPreset.SetLocation();
    const QSignalBlocker blocker(m_bitResolutionBox);
    m_bitResolutionBox->clear();
    const bool match = IsMatchSource(m_working.fileType);
    const bool hasDepths = !m_depths.empty();
    const bool editable = m_encodingDescriptor.EditEncoding != nullptr;
    if (match) {
        m_bitResolutionBox->setVisible(hasDepths);
        m_labelBitResolution->setVisible(hasDepths);
        m_bitResolutionBox->setEnabled(false);
        m_labelBitResolution->setEnabled(false);
        m_encodingBox->setVisible(editable);
        m_labelEncoding->setVisible(editable);
        m_encodingBox->setEnabled(false);
        m_labelEncoding->setEnabled(false);
    } else {
        if (hasDepths) {
            Fill(m_bitResolutionBox, m_depths, 0);
            const bool hasMatch = m_bitResolutionBox->findData(QVariant(qlonglong(0))) >= 0;
            Select(m_bitResolutionBox, hasMatch && m_working.followBits ? 0 : m_working.bits);
            // As for the rate, a stored depth that the encoder doesn't offer is replaced by the
            // first entry.
            if (m_bitResolutionBox->currentIndex() < 0)
                m_bitResolutionBox->setCurrentIndex(0);
        }
        m_bitResolutionBox->setVisible(hasDepths);
        m_labelBitResolution->setVisible(hasDepths);
        m_bitResolutionBox->setEnabled(hasDepths);
        m_labelBitResolution->setEnabled(hasDepths);
        m_encodingBox->setVisible(editable);
        m_labelEncoding->setVisible(editable);
        m_encodingBox->setEnabled(editable && !(m_flags & kFormatReadOnly));
        m_labelEncoding->setEnabled(editable);
    }
    // Done in both cases, so that the sub-preset holds the same encoder settings as the working
    // copy before its title is made.
    m_encodingPreset.data = m_working.encoderBlock;
}

void TAudioFileFormatDialog::UpdateMetadataBox()
{
    m_metadataPreset.SetLocation();
    // A type needs an attribute editor from its module, except WAV, for which EditSubPreset has an
    // editor of the host's to fall back on.
    const bool enabled = !IsMatchSource(m_working.fileType) &&
                         (m_fileTypeDescriptor.EditAttributes != nullptr || m_working.fileType == EFileType::Wav);
    m_metaDataBox->setEnabled(enabled && !(m_flags & kFormatReadOnly));
    m_labelAttributes->setEnabled(enabled);
    m_metadataPreset.data = m_working.attributeBlock;
}

// Refreshes the captions of the two sub-preset boxes. It reads the enabled state of the encoding
// box, so it must run after UpdateBitDepthAndEncoding. `resetNames` drops the names first, for the
// case that a preset of the whole format has replaced the contents.
void TAudioFileFormatDialog::UpdateSubPresetTitles(bool resetNames)
{
    _UpdateTitle();
    if (m_encodingBox->isEnabled()) {
        if (resetNames)
            m_encodingPreset.SetTitle({});
        m_encodingBox->SetTitle(m_encodingPreset.ap_contentsToTitle());
    } else {
        m_encodingBox->SetTitle({});
    }
    QString text;
    QString icon;
    // The order of the tests matters: with a type that follows the source, the metadata policy has
    // no say in the caption.
    if (CurrentValue(m_fileTypeBox, 0) == kMatchSource) {
        text = tr("Inherit from Source File");
        icon = QStringLiteral("arrow_act_right 16");
    } else if (m_working.metadataPolicy <= kMetadataNoneAlt) {
        text = tr("Do Not Save Anything");
        icon = QStringLiteral("document_blank 16");
    } else if (m_working.metadataPolicy == kMetadataInherit) {
        text = tr("Inherit from Source File");
        icon = QStringLiteral("arrow_act_right 16");
    } else {
        if (resetNames)
            m_metadataPreset.SetTitle({});
        text = m_metadataPreset.ap_contentsToTitle();
        icon = QStringLiteral("label 16");
    }
    m_metaDataBox->SetTitle(text);
    m_metaDataBox->setProperty("iconName", icon);
}

void TAudioFileFormatDialog::_UpdateFileExtBox()
{
    UpdateFileExtensionBox(true);
}

// Moves the working copy to the newly selected type and refills the boxes from the top down. An
// unchanged type returns early, so the boxes keep choices that have not been collected yet.
void TAudioFileFormatDialog::_NewType()
{
    if (m_fileTypeBox->currentIndex() < 0)
        return;
    const auto type = EFileType(CurrentValue(m_fileTypeBox, int64_t(m_working.fileType)));
    if (type == m_working.fileType)
        return;
    m_working.fileType = type;
    // A change to WAV starts with PCM. The signal is blocked because _NewSubFormat would otherwise
    // react to the selection. If the box still shows the formats of the former type and has no
    // such entry, its index becomes -1, and the fallback below gives the same encoding.
    if (type == EFileType::Wav) {
        const QSignalBlocker blocker(m_audioFormatBox);
        Select(m_audioFormatBox, int64_t(EFileType::Wav));
        m_working.encoding = EFileType::Wav;
    }
    const auto encoding = EFileType(CurrentValue(m_audioFormatBox, int64_t(EFileType::Wav)));
    BuildLists(type, type == EFileType::Wav ? EFileType::Wav : encoding);
    // No recomputation is needed: the former extension is normally unknown to the new type, so the
    // box moves to that type's first one.
    UpdateFileExtensionBox(false);
    UpdateAudioFormatBox();
    UpdateChannelBox();
    UpdateSampleRateBox();
    UpdateBitDepthAndEncoding();
    UpdateMetadataBox();
    UpdateSubPresetTitles(false);
}

// Handles a new audio format within the same type. Only the boxes for channels, rate, depth and
// encoding are refilled, as the extension and the metadata don't depend on it here.
void TAudioFileFormatDialog::_NewSubFormat()
{
    const auto encoding = EFileType(CurrentValue(m_audioFormatBox, int64_t(m_working.encoding)));
    if (encoding == m_working.encoding)
        return;
    const auto type = EFileType(CurrentValue(m_fileTypeBox, int64_t(m_working.fileType)));
    // Any format other than PCM inside a WAV file has to be confirmed, with Cancel as the default
    // answer.
    if (type == EFileType::Wav && encoding != EFileType::Wav) {
        const TPreferredAnswer record{.kind = kPrefAnswerKeepAnswer, .key = "NotPCM"};
        const int answer =
            AskQuestion(tr("The selected file <b>type</b> is \"wav\" and you have selected an audio "
                           "<b>format</b> that is not the PCM standard. Please confirm."),
                        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, {}, this, {}, record);
        if (answer != QMessageBox::Ok) {
            // Blocked, so that going back to PCM doesn't enter this method again.
            const QSignalBlocker blocker(m_audioFormatBox);
            Select(m_audioFormatBox, int64_t(EFileType::Wav));
            m_working.encoding = EFileType::Wav;
            return;
        }
    }
    m_working.encoding = encoding;
    BuildLists(type, encoding);
    UpdateChannelBox();
    UpdateSampleRateBox();
    UpdateBitDepthAndEncoding();
    UpdateSubPresetTitles(false);
}

void TAudioFileFormatDialog::_NewChannels()
{
    const int64_t value = CurrentValue(m_channelModeBox, 0);
    if (value == int64_t(m_working.channelChoice))
        return;
    // The list of rates may depend on the channels; the choice itself is read when the controls are stored.
    const TAudioFileFormatConfig before = m_working;
    // Sets the choice only for the time of the call, so that the rates are computed for the new
    // channels. The old values come back below, and a cancel or a later UiToPreset starts from an
    // unchanged state.
    m_working.channelChoice = EChannelChoice(value);
    m_working.followChannels = value == 0;
    BuildLists(m_working.fileType, m_working.encoding);
    m_working.channelChoice = before.channelChoice;
    m_working.followChannels = before.followChannels;
    UpdateSampleRateBox();
}

// Collects the choices that have no immediate effect on m_working. An index of -1 means that a box
// was cleared or never filled, and the stored value then stays.
void TAudioFileFormatDialog::UiToPreset()
{
    TDialog::UiToPreset();
    if (m_fileExtBox->currentIndex() >= 0)
        m_working.extension = TAString(m_fileExtBox->currentText().toLatin1().constData());
    if (m_channelModeBox->currentIndex() >= 0) {
        const int64_t channels = CurrentValue(m_channelModeBox, 0);
        // Choosing to follow the source sets the flag but keeps the last explicit value, here as
        // for rate and depth below. With 48000 stored and 0 chosen, the rate stays 48000 and can
        // be offered again later.
        m_working.followChannels = channels == 0;
        if (channels != 0)
            m_working.channelChoice = EChannelChoice(channels);
    }
    if (m_sampleRateBox->currentIndex() >= 0) {
        const int64_t rate = CurrentValue(m_sampleRateBox, 0);
        m_working.followSampleRate = rate == 0;
        if (rate != 0)
            m_working.sampleRate = int32_t(rate);
    }
    // Asks whether the box is hidden within the dialog, not whether it is on screen. A type
    // without bit depths hides it, and the stored depth must then survive.
    if (m_bitResolutionBox->isVisibleTo(this) && m_bitResolutionBox->currentIndex() >= 0) {
        const int64_t bits = CurrentValue(m_bitResolutionBox, 0);
        m_working.followBits = bits == 0;
        if (bits != 0)
            m_working.bits = int32_t(bits);
    }
}

void TAudioFileFormatDialog::_DontSaveMetaData(bool)
{
    m_working.metadataPolicy = kMetadataNoneAlt;
    UpdateSubPresetTitles(false);
}

void TAudioFileFormatDialog::_MetaDataAsSourceFile(bool)
{
    m_working.metadataPolicy = kMetadataInherit;
    UpdateSubPresetTitles(false);
}

// Choosing the policy that is already active does nothing, so the menu isn't opened again.
void TAudioFileFormatDialog::_SpecificMetaData(bool)
{
    if (m_working.metadataPolicy == kMetadataOwnAttributes)
        return;
    m_working.metadataPolicy = kMetadataOwnAttributes;
    // The menu that triggered this is still closing. The timer opens it again from the event loop,
    // now with the stored metadata presets, which _MetaDataMenuHook admits only under the new
    // policy.
    QTimer::singleShot(0, m_metaDataBox, qOverload<>(&TPresetBox::_ShowPopup));
    UpdateSubPresetTitles(false);
}

void TAudioFileFormatDialog::_EncodingMenuHook(TMenu* menu, bool*)
{
    menu->addSection(tr("Encoding Presets"))->setProperty("captionColor", 7);
}

// Puts the three metadata policies at the top of the preset menu, each time it opens, with the
// current one checked.
void TAudioFileFormatDialog::_MetaDataMenuHook(TMenu* menu, bool* canShowMoreMenu)
{
    const bool own = m_working.metadataPolicy == kMetadataOwnAttributes;
    // The stored metadata presets follow only for metadata of the setting's own.
    *canShowMoreMenu = own;
    menu->addSection(own ? tr("Metadata Presets") : tr("Metadata"))->setProperty("captionColor", 9);
    // The group makes the three entries exclude one another. It belongs to the menu and is deleted
    // with it.
    auto* group = new QActionGroup(menu);
    const std::tuple<QString, bool, void (TAudioFileFormatDialog::*)(bool)> choices[] = {
        {tr("Do Not Save Anything"), m_working.metadataPolicy <= kMetadataNoneAlt,
         &TAudioFileFormatDialog::_DontSaveMetaData},
        {tr("Inherit from Source File"), m_working.metadataPolicy == kMetadataInherit,
         &TAudioFileFormatDialog::_MetaDataAsSourceFile},
        {tr("Specific to This Configuration"), own, &TAudioFileFormatDialog::_SpecificMetaData},
    };
    for (const auto& [text, checked, slot] : choices) {
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(checked);
        group->addAction(action);
        connect(action, &QAction::triggered, this, slot);
    }
    const QList<QAction*> actions = menu->actions();
    if (actions.isEmpty() || !actions.last()->isSeparator())
        menu->addSeparator();
}

// Opens the editor for the encoder settings or for the metadata and stores the result in both the
// working copy and the sub-preset. It returns false, with both unchanged by this method, when the
// editor gives a negative result or no editor exists.
bool TAudioFileFormatDialog::EditSubPreset(bool encoding)
{
    TFIO_FileProperties properties;
    // Turns the channel choice into the channel count for the editor, read from the box because
    // UiToPreset has not stored it yet. Choice 10 gives 6 channels, for example, while following
    // the source (0) and an empty box (-1) fall to the default of 2.
    switch (CurrentValue(m_channelModeBox, -1)) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7: properties.channels = 1; break;
    case 8:
    case 9:
    case 11: properties.channels = -1; break;
    case 10: properties.channels = 6; break;
    default: properties.channels = 2; break;
    }
    // A stored rate of 0 would be useless to an editor, so 44100 stands in for it.
    properties.sampleRate = m_working.sampleRate ? m_working.sampleRate : 44100;
    properties.bits = m_working.bits;
    // The editors of the modules work on copies of the two blocks, so a cancelled edit has nothing
    // to undo.
    properties.encoderBlock = m_working.encoderBlock;
    properties.attributeBlock = m_working.attributeBlock;
    if (encoding && m_encodingDescriptor.EditEncoding) {
        const QWidget* active = QApplication::activeWindow();
        QString text;
        // The module gets a plain window number as the parent of its dialog, and 0 when no window
        // of the application is active.
        if (m_encodingDescriptor.EditEncoding(active ? uint64_t(active->winId()) : 0, &properties,
                                              EFioEncodingAction::ShowDialog, &text) < 0)
            return false;
        m_working.encoderBlock = properties.encoderBlock;
        m_encodingPreset.data = m_working.encoderBlock;
        _UpdateTitle();
        // The extension can depend on the encoder settings, so it is chosen again after an edit.
        UpdateFileExtensionBox(true);
        UpdateSubPresetTitles(false);
        return true;
    }
    if (!encoding && m_fileTypeDescriptor.EditAttributes) {
        QString text;
        if (m_fileTypeDescriptor.EditAttributes(uint64_t(winId()), &properties, EFioAttributeAction::ShowDialog,
                                                nullptr, &text) < 0)
            return false;
        m_working.attributeBlock = properties.attributeBlock;
        m_metadataPreset.data = m_working.attributeBlock;
        UpdateSubPresetTitles(false);
        return true;
    }
    // Reached for WAV only if its descriptor offers no attribute editor. Unlike the module
    // editors, this one is given the block and the chunk flags of the working copy directly.
    if (!encoding && m_working.fileType == EFileType::Wav) {
        if (!TRiffMetaDataDialog::EditMetaData(this, &m_working, m_working.attributeBlock, kMetaDataAllSections, false,
                                               m_working.chunkFlags,
                                               m_working.sampleRate ? m_working.sampleRate : 44100, nullptr))
            return false;
        m_metadataPreset.data = m_working.attributeBlock;
        UpdateSubPresetTitles(false);
        return true;
    }
    return false;
}

void TAudioFileFormatDialog::_MultiFormat(bool on)
{
    m_subDialogs->setCurrentIndex(on ? 1 : 0);
    setWindowTitle(on ? tr("Multi Audio File Format") : tr("Audio File Format"));
    m_multiMode = on;
}

// Closes the dialog for both results. On acceptance the boxes are collected first and the working
// copy then goes to the caller's format; if the list of formats is refused, the method returns
// without closing.
void TAudioFileFormatDialog::done(int result)
{
    // The encoder settings last typed for a format are offered again, also after a cancel.
    if (!IsMatchSource(m_working.fileType))
        RememberFormatData(m_working.encoderBlock, m_working.bits, m_working.encoding, EFormatDataKind::Encoder);
    if (result == QDialog::Accepted) {
        UiToPreset();
        // Must precede the copy, or the caller's format would keep pointers to sub-presets that
        // die with this dialog.
        m_working.attachedEncoderPreset = nullptr;
        m_working.attachedAttributePreset = nullptr;
        *m_single = m_working;
        if (m_selection && m_multiAllowed) {
            // Copies only the configuration part of the model, without what the model adds for the
            // table view.
            m_selection->multi = static_cast<const TMultiAudioFileFormatConfig&>(*m_multiModel);
            m_selection->useMulti = m_multiMode;
            if (m_multiMode && !AcceptMultiFormats()) {
                // The dialog stays open, so the links that were cut for the copy are restored for
                // further editing.
                m_working.attachedEncoderPreset = &m_encodingPreset;
                m_working.attachedAttributePreset = &m_metadataPreset;
                return;
            }
        }
    }
    // Needed for a cancel, which doesn't pass through the branch above.
    m_working.attachedEncoderPreset = nullptr;
    m_working.attachedAttributePreset = nullptr;
    TDialog::done(result);
}

// Edits a selection of a single format and a list of formats. True means that the dialog was
// accepted and that something differs from the state on entry; an accepted dialog without a change
// gives false.
bool EditAudioFileFormat(QWidget* parent, const QByteArray& contextKey, TAudioFileFormatSelection* selection,
                         const TSamplePattern* source, TSourceBits sourceBits, int32_t flags, int mode,
                         bool* presetSaved)
{
    const TAudioFileFormatConfig single = selection->single;
    const TMultiAudioFileFormatConfig multi = selection->multi;
    // Taken before the mode is forced, so the forced switch counts as a change: if the selection
    // was single and mode 2 leaves it multiple, accepting without an edit still returns true.
    const bool multiMode = selection->useMulti;
    if (mode == 1)
        selection->useMulti = false;
    else if (mode == 2)
        selection->useMulti = true;
    TAudioFileFormatDialog dialog(parent, selection, source, sourceBits, flags);
    const int result = dialog.Exec();
    // Set before the result is tested, since a preset may have been saved in a dialog that was
    // then cancelled.
    if (presetSaved)
        *presetSaved = dialog.PresetSaved();
    if (result != QDialog::Accepted)
        return false;
    // Only a changed single format enters the recent formats, and only under a context key.
    // Changes to the list of formats are reported by the comparison below but not recorded.
    if (selection->single.Differs(single) != 0) {
        if (!contextKey.isEmpty())
            AddToRecentFormats(contextKey.constData(), selection->single);
        return true;
    }
    return selection->useMulti != multiMode || selection->multi.multicoreRendering != multi.multicoreRendering ||
           selection->multi.Differs(multi);
}

// The variant for a single format. A caller can't tell a cancel from an accepted dialog without
// changes, as both return false.
bool EditAudioFileFormat(QWidget* parent, const QByteArray& contextKey, TAudioFileFormatConfig* single,
                         const TSamplePattern* source, TSourceBits sourceBits, int32_t flags)
{
    // A copy for the comparison, needed because the dialog writes its result into *single before
    // Exec returns.
    const TAudioFileFormatConfig before = *single;
    TAudioFileFormatDialog dialog(parent, single, source, sourceBits, flags);
    if (dialog.Exec() != QDialog::Accepted)
        return false;
    if (single->Differs(before) == 0)
        return false;
    if (!contextKey.isEmpty())
        AddToRecentFormats(contextKey.constData(), *single);
    return true;
}
