/*
 * Asks for the name, folder and format under which a wave is saved. TAudioFileSaveAsData holds the
 * logic and works through a set of widget pointers, many of them optional; TSaveAudioFileAsDialog
 * builds the widgets and supplies them. InitFormat picks the starting format in `outputFormat`,
 * and later changes of format refresh the extension and the note from it. On acceptance `done`
 * checks the input and sets the copy mode, and GetFileName then remembers the format and passes it
 * to the file selector.
 */
#include "wave/document/saving/save_audio_file_as_dialog.h"

#include "audio/files/dialogs/audio_file_format_dialog.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/output/file_output_task.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "qtx/controls/edits/file_path_edit_box.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/form.h"
#include "qtx/documents/dialogs/save_file_as_dialog.h"
#include "qtx/documents/document.h"
#include "qtx/presets/preset_box.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "wave/document/wave.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>

namespace {

QString Translate(const char* text)
{
    return QCoreApplication::translate("SaveAudioFileAs", text);
}

// Asks the plug-in for its flags at one bit depth, since they can depend on it; without a plug-in
// the answer is false.
bool FlagsHave(const FIO_TPluginInfo* module, int bits, uint32_t flag)
{
    TFIO_FileProperties properties;
    properties.bits = bits;
    return module && (module->FlagsFor(properties) & flag);
}

// The listed types count as writable without asking a plug-in. Any other type needs a registered
// plug-in whose flags include kFioCanWrite.
bool IsWritable(const TAudioFileFormatConfig& format)
{
    switch (format.fileType) {
    case EFileType::Wav:
    case EFileType::Aiff:
    case EFileType::Au:
    case EFileType::RawLittleEndian:
    case EFileType::RawBigEndian:
    case EFileType::MuLaw:
    case EFileType::ALaw:
    case EFileType::MatchSource: return true;
    default: break;
    }
    const FIO_TPluginInfo* module = FindFioPluginById(format.fileType);
    return module && (module->flags & kFioCanWrite);
}

void Normalise(TAudioFileFormatConfig& format, const TSamplePattern& pattern)
{
    format.BuildChoiceList(format.fileType, format.encoding, &pattern, {}, true);
}

} // namespace

// The logic

void TAudioFileSaveAsData::Init(TDocument* owner)
{
    TSaveAsData::Init(owner);
    SyncExtension();
    UpdateFormatTitle();
    if (widgets.title) {
        widgets.title->GetLineEdit()->setFocus();
        widgets.title->GetLineEdit()->selectAll();
    }
}

void TAudioFileSaveAsData::InitFormat(QWidget*, TWave* wave)
{
    // The copy choice is shown only when the host offers it, the caller allows it and the request
    // is for a new file.
    if (widgets.saveCopy)
        widgets.saveCopy->setVisible(copyOffered && copyAllowed && request && request->mode == TSaveRequest::kSaveNew);
    // TODO(audio): hold the text variables of the document for the metadata editor, once they exist.
    const auto* current = dynamic_cast<const TAudioFileFormatConfig*>(selector->m_currentFormat.get());
    // TODO(audio): a format that its requester marks as fixed is not changeable.
    formatChangeable = true;
    if (wave)
        documentPattern = wave->GetSamplePattern();
    // A format given by the requester wins even while keeping is on: it is copied into the
    // remembered format here, and the choice below then takes it from there. With keeping on and
    // no such format, the remembered one survives.
    if (current && (!KeepSaveFormat() || !formatChangeable || selector->m_formatGivenByRequester))
        RememberedSaveFormat() = *current;
    Normalise(RememberedSaveFormat(), documentPattern);
    if (KeepSaveFormat())
        outputFormat = RememberedSaveFormat();
    else if (current)
        outputFormat = *current;
    else
        outputFormat = TAudioFileFormatConfig();
    // The chosen format may be of a type that cannot be written; an ordinary file format built
    // from the document's pattern then takes its place.
    if (!IsWritable(outputFormat))
        outputFormat = TAudioFileFormatConfig(documentPattern, TAudioFileFormatConfig::kOrdinaryFile);
    if (widgets.formatBox) {
        TDialogBase* owner = TDialogBase::FindDialogOf(widgets.formatBox);
        widgets.formatBox->SetPreset(owner, &outputFormat, owner != nullptr);
        // A page shows its box again for each file it saves: the entry is made once.
        widgets.formatBox->MenuEntries().clear();
        widgets.formatBox->AddMenuAction([this] { return EditOutputFormat(); }, Translate("Edit..."));
        widgets.formatBox->MenuEntries().back().defaultEntry = true;
    }
    UpdateFormatTitle();
    if (widgets.keepFormat) {
        widgets.keepFormat->setEnabled(formatChangeable);
        // A format given by the requester leaves the box unticked, so it is not kept for later
        // saves unless the user asks for that.
        widgets.keepFormat->setChecked(formatChangeable && KeepSaveFormat() && !selector->m_formatGivenByRequester);
    }
    if (widgets.formatBox)
        widgets.formatBox->setEnabled(formatChangeable);
}

// Does nothing for a format without an extension, which also leaves the selector's settings as
// they were. With "aif", a title "take.wav" becomes "take.aif".
void TAudioFileSaveAsData::SyncExtension()
{
    if (outputFormat.extension.IsEmpty() || !widgets.title)
        return;
    TWString title(widgets.title->GetLineEdit()->text());
    title.SetExtension(TWString(outputFormat.extension), AudioFileExtensionListW());
    widgets.title->SetText(title.ToQString(), 2, true, false);
    // The selector appends its default suffix to a name whose extension its filters do not know; the title has the
    // format's extension already, which must not be doubled.
    const TFileName probe(TWString(u"x.") + TWString(outputFormat.extension));
    // The made-up name, such as "x.aif", serves to ask whether the filters know "aif". If they do,
    // it becomes the preferred extension; if not, that is left empty.
    selector->m_preferredExtension = probe.HasExtension(selector->m_filters.GetAllExtensions(true, false))
                                         ? QString::fromLatin1(outputFormat.extension.c_str())
                                         : QString();
    selector->m_selectedFilterIndex = -1;
}

void TAudioFileSaveAsData::UpdateFormatTitle()
{
    if (widgets.formatBox)
        widgets.formatBox->SetTitle(outputFormat.GetDisplayTitle(true, true));
}

// Derives the note and the copy box from the format and the user's wish. An encoded format gives a
// note and a ticked, disabled box; any other format gives an enabled box, ticked when there is no
// wave or the user wants a copy.
void TAudioFileSaveAsData::UpdateInfoLine(TWave* wave)
{
    QString note;
    bool copyEnabled = true;
    if (TFileOutputTask::Encodes(outputFormat)) {
        copyEnabled = false;
        const FIO_TPluginInfo* fileType = FindFioPluginById(outputFormat.fileType);
        // Tested at the document's own bit depth. A format that is not lossless there, or whose
        // plug-in is not found, gets the note on high-resolution data.
        if (!FlagsHave(fileType, documentPattern.DepthCode(), kFioLossless)) {
            note = Translate("High-resolution audio data in the editor will remain unchanged (for further editing and "
                             "exports)");
        } else {
            TWString title(widgets.title ? widgets.title->GetLineEdit()->text().trimmed() : QString());
            title.SetExtension(TWString(outputFormat.extension), AudioFileExtensionListW());
            const TFileName target(widgets.folder ? widgets.folder->GetFilePath() : TFileName(), title);
            const QVector<TFileName> names = wave ? wave->GetFileNames() : QVector<TFileName>();
            // True when a decoded wave would be saved under the name of its own source: the path
            // built from the folder and title boxes equals the first file name, ignoring case.
            const bool sameSource = wave && wave->IsDecoded() && !names.isEmpty() &&
                                    names.first().ToQString().compare(target.ToQString(), Qt::CaseInsensitive) == 0;
            note = sameSource ? Translate("The decoded audio data in the editor will remain unchanged.")
                              : Translate("The audio will be encoded in a new file; the audio data in the editor will "
                                          "remain unchanged.");
        }
    } else if (!wave || userWantsCopy) {
        note = Translate("A copy will be saved. The active audio file will remain unchanged.");
    }
    if (widgets.info)
        // The theme's info colour: a fixed dark blue cannot be read on the dark theme's background.
        widgets.info->setText(note.isEmpty()
                                  ? QString()
                                  : QStringLiteral("<img src=\":/icons/info 16.png\"> <font "
                                                   "color=\"%1\">%2</font>")
                                        .arg(GetColorTheme().textColor.dialogBlueInfo.name(), note.toHtmlEscaped()));
    const bool checked = !note.isEmpty() || userWantsCopy;
    if (widgets.saveCopy) {
        widgets.saveCopy->setEnabled(copyEnabled);
        widgets.saveCopy->setChecked(checked);
    }
    // Resolved by name at run time, so the receiver needs a slot or invokable method of exactly
    // this name taking two bools.
    if (widgets.copyOptionReceiver)
        QMetaObject::invokeMethod(widgets.copyOptionReceiver, "_OnNewSaveCopyOption", Q_ARG(bool, checked),
                                  Q_ARG(bool, copyEnabled));
}

bool TAudioFileSaveAsData::EditOutputFormat()
{
    // TODO(audio): hand the document's text variables to the metadata editor, once they exist.
    if (!EditAudioFileFormat(widgets.owner, "saveAs", &outputFormat, &documentPattern, {}, kFormatNoMatchSourceType))
        return false;
    SyncExtension();
    UpdateFormatTitle();
    UpdateInfoLine(document.get());
    return true;
}

QString TAudioFileSaveAsData::GetFileName()
{
    // An empty path ends the method before anything is remembered, so the kept format and the keep
    // option stay as they were.
    const QString path = TSaveAsData::GetFileName();
    if (path.isEmpty())
        return path;
    if (formatChangeable) {
        KeepSaveFormat() = widgets.keepFormat && widgets.keepFormat->isChecked();
        RememberedSaveFormat() = outputFormat;
        Normalise(RememberedSaveFormat(), documentPattern);
    }
    // A separate copy, shared by the document and the selector, so later changes to the remembered
    // format do not reach them.
    auto chosen = std::make_shared<TAudioFileFormatConfig>(RememberedSaveFormat());
    if (formatChangeable && KeepSaveFormat() && document)
        document->KeepSaveFormat(chosen);
    selector->m_chosenFormat = chosen;
    return path;
}

// The dialog

void Ui::SaveAudioFileAs::setupUi(QWidget* form)
{
    using namespace Form;
    const auto label = [](QLabel*& member, const char* name, const QString& text) {
        return Make(member, name).Text(text).TextAlign(Qt::AlignRight | Qt::AlignVCenter);
    };
    Build(form, {.name = "SaveAudioFileAs", .title = tr("Save Audio File"), .size = {660, 217}, .sizeGrip = true},
          Column{
              Grid{
                  {label(m_labFileTitle, "m_labFileTitle", tr("Name")).At(0, 0), CONTROL(m_fileTitle).At(0, 1)},
                  {label(label_2, "label_2", tr("Location")).At(1, 0),
                   CONTROL(m_folderName).Set("m_useShortcuts", true).At(1, 1)},
                  {Space(8).At(2, 0)},
                  {label(label_3, "label_3", tr("Output Format")).At(3, 0),
                   CONTROL(m_presetBox)
                       .WhatsThis(tr("Select an existing audio file configuration or create a new one."))
                       .At(3, 1)},
                  {CONTROL(m_keepSettings)
                       .Text(tr("Keep This Format for Next Time"))
                       .WhatsThis(tr("If this option is activated, next time you open this dialog box, the same "
                                     "Audio File format will be proposed. This is useful if you want to convert "
                                     "several files successively."))
                       .At(5, 1)},
                  {CONTROL(m_saveCopy)
                       .Text(tr("Save Copy"))
                       .WhatsThis(tr("When this option is activated, a copy of the open document is saved and the "
                                     "document continues to refer to the source file."))
                       .At(6, 1)},
                  {CONTROL(m_infoLine).Text(QStringLiteral("<img src=\":/icons/info 16.png\">Info")).At(7, 1)},
              },
              Stretch(),
              CONTROL(m_buttonBox, QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Help),
          });
    m_presetBox->setProperty("CanRestoreFactorySettings", false);
    m_labFileTitle->setBuddy(m_fileTitle);
    label_2->setBuddy(m_folderName);
    label_3->setBuddy(m_presetBox);
    TabOrder({m_fileTitle, m_folderName, m_keepSettings, m_buttonBox});
}

TSaveAudioFileAsDialog::TSaveAudioFileAsDialog(TFileSelector& fileSelector, TWave& wave, const TAString& requested,
                                               TSaveRequest& saveRequest, bool allowCopy)
    : TDialog(fileSelector.m_parent, kStandardDialogFlags)
{
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    InitButtonBox(m_buttonBox);
    // The height is fixed at what the contents need while the width stays free, so the dialog can
    // be resized only sideways.
    setFixedHeight(std::max(minimumHeight(), sizeHint().height()));
    setMaximumWidth(QWIDGETSIZE_MAX);
    copyOffered = true;
    // Filled by position, so the order must match the declaration. The null entry is the receiver
    // of `_OnNewSaveCopyOption`, which this dialog does not use.
    widgets = {
        this,      m_saveCopy, m_fileTitle, m_folderName, nullptr, m_keepSettings, Ui::SaveAudioFileAs::m_presetBox,
        m_infoLine};
    selector = &fileSelector;
    request = &saveRequest;
    TSaveAsData::extension = requested;
    copyAllowed = allowCopy;
    document = TRef<TWave>(&wave);
    // InitFormat reads selector, request, copyOffered and copyAllowed, so they have to be set
    // before it.
    InitFormat(this, &wave);
    // The clicked signal is sent for the user's clicks and not for setChecked, so ticks set by
    // UpdateInfoLine are not taken for the user's wish.
    connect(m_saveCopy, &QCheckBox::clicked, this, &TSaveAudioFileAsDialog::_UserWantsCopy);
    UpdateInfoLine(&wave);
    QString title = fileSelector.m_caption;
    if (title.isEmpty()) {
        title = tr("Save Audio File");
        const QString name = wave.GetDisplayName(0);
        if (!name.isEmpty())
            title += QStringLiteral(" (") + name + ')';
    }
    setWindowTitle(title);
    m_fileTitle->GetLineEdit()->setFocus();
}

void TSaveAudioFileAsDialog::SelectFile(QString& fileName)
{
    fileName.clear();
    TAudioFileSaveAsData::Init(document.get());
    UpdateInfoLine(document.get());
    m_loadLastPreset = false;
    if (Exec() == QDialog::Accepted)
        fileName = GetFileName();
}

void TSaveAudioFileAsDialog::OnPresetLoaded(ETypePreset type, FPresetLoadContexts context)
{
    TDialog::OnPresetLoaded(type, context);
    SyncExtension();
    UpdateInfoLine(document.get());
}

// Keeps the wish apart from the state of the box: after a switch to an encoded format and back,
// the box returns to what the user last chose.
void TSaveAudioFileAsDialog::_UserWantsCopy(bool state)
{
    userWantsCopy = state;
    UpdateInfoLine(document.get());
}

void TSaveAudioFileAsDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        // Returning without the base call keeps the dialog open, so the user can correct the
        // folder or the title.
        if (!CheckFolderPath(m_folderName, true) ||
            !CheckFileTitleInput(m_fileTitle, m_fileTitle->GetLineEdit()->text()))
            return;
        // A ticked but disabled box stands for an encoded format; the request then keeps its mode.
        if (m_saveCopy->isEnabled() && m_saveCopy->isChecked())
            request->mode = TSaveRequest::kSaveCopy;
    }
    TDialog::done(result);
}
