/*
 * Builds and runs the page that describes one document and lets the user rename its file or change
 * its audio format in place. SetDocument, SetTarget, DocKindChanged and showEvent push state into
 * the controls. Edits travel back through slots that compare the controls with the document and
 * enable an Apply button only when something differs. ShowDocument, showEvent and
 * UpdateNameControls raise m_busy while they fill controls, so that those slots ignore the signals
 * this causes. m_targetMode is 1 while a given audio file is described read-only. Copying,
 * revealing and deleting go through the main window's action registry.
 */
#include "shell/backstage/backstage_info_page.h"

#include "audio/metadata/sampler_metadata.h"
#include "base/file_names/file_name.h"
#include "base/files/file.h"
#include "base/texts/midi_note_texts.h"
#include "qtx/application/gui_application.h"
#include "qtx/backstage/backstage_view.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_registry.h"
#include "qtx/controls/edits/file_path_edit_box.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/documents/dialogs/rename_dialog.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "shell/filebrowser/file_system_model.h"
#include "wave/document/wave.h"
#include "wave/document/wave_content.h"
#include "wave/document/wave_notification_center.h"
#include "wave/panels/metadata_control.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Set by the constructor and cleared by the destructor, so Instance() returns null before the page
// exists and after it is gone.
TBackstageInfoPage* s_instance = nullptr;

// Looks text up in the translation context of the form, which differs from the context that tr()
// uses in the page class. The English literal is the lookup key: changing it loses its
// translation, and an untranslated text comes back unchanged.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Backstage_Info", text);
}

// The bold tags are added around the translated text, so the translation key is the plain word,
// such as "Size".
QLabel* RowLabel(QWidget* parent, const char* text)
{
    auto* label = new QLabel(QStringLiteral("<b>%1</b>").arg(Tr(text)), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Shows "---" until a document fills it in. The text can be selected with the mouse, so that a
// value can be copied.
QLabel* ValueLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(QStringLiteral("---"), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QFormLayout* GroupForm(QGroupBox* group, const char* name)
{
    auto* form = new QFormLayout(group);
    form->setObjectName(QString::fromLatin1(name));
    form->setHorizontalSpacing(12);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

// The name becomes the object name, and whatsThis is an English key that is translated here, so
// callers pass untranslated literals. Past the given number of visible rows the popup scrolls.
QComboBox* Combo(QWidget* parent, const char* name, const char* whatsThis, int visible)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setWhatsThis(Tr(whatsThis));
    combo->setMaxVisibleItems(visible);
    return combo;
}

QPushButton* CommandButton(QWidget* parent, const char* name, const char* text, const char* icon)
{
    auto* button = new QPushButton(GetNamedIcon(QString::fromLatin1(icon)), Tr(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The active audio file according to the notification centre, or null. It is obtained separately
// from ActiveDocument(), which asks the backstage view, so code that mixes the two has to compare
// them, as FillFileProperties does.
TWave* FrontWave()
{
    return TWaveNotificationCenter::Instance().GetActiveWave();
}

// All three conditions are needed: a document can have a file name yet still count as untitled,
// and a named file can have vanished from the disk.
bool HasFileOnDisk(const TDocument& document)
{
    return document.HasFileNames() && !document.IsNameKeptUntitled() && document.IsFilePresent();
}

// "1.23 MB": two decimals in powers of 1024.
QString FormatFileSize(int64_t bytes)
{
    // Smaller sizes return here, which guarantees that the loop below runs at least once and that
    // unit is 0 or more when it indexes kUnits.
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    static const char* const kUnits[] = {"kB", "MB", "GB", "TB"};
    double value = double(bytes);
    int unit = -1;
    // 1536 bytes pass once and give "1.50 kB"; 5242880 bytes pass twice and give "5.00 MB". The
    // limit on unit stops at the last table entry, so 2048 TB stays "2048.00 TB" instead of
    // reading past the array.
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', 2).arg(QLatin1String(kUnits[unit]));
}

// Runs a main window command by its key; without a registry the click has no effect.
void TriggerCommand(const char* key)
{
    if (TActionRegistry* registry = TActionRegistry::MainWindowRegistry())
        registry->TriggerAction(key);
}

} // namespace

// Builds the widget tree: a left column of groups, at most 560 pixels wide, and a stack on the
// right that takes the remaining width. It only creates and arranges widgets; signals are
// connected in the constructor, and values come with the first document. The indexes of the pages
// in both stacks follow from the order of the addWidget calls, and other methods use those indexes
// as plain numbers.
void Ui::Backstage_Info::setupUi(QWidget* page)
{
    // A name that the caller has already given to the page is kept.
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("Backstage_Info"));
    page->resize(930, 766);
    page->setMinimumSize(637, 445);
    auto* outer = new QHBoxLayout(page);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(14);
    outer->setSizeConstraint(QLayout::SetMinimumSize);
    auto* column = new QWidget(page);
    column->setObjectName(QStringLiteral("widget"));
    column->setMaximumWidth(560);
    auto* stack = new QVBoxLayout(column);
    stack->setObjectName(QStringLiteral("verticalLayout"));
    // Keeps the column from being squeezed below the minimum size of its contents.
    stack->setSizeConstraint(QLayout::SetMinimumSize);

    m_nameGroupBox = new QGroupBox(Tr("Name"), column);
    m_nameGroupBox->setObjectName(QStringLiteral("m_nameGroupBox"));
    QFormLayout* nameForm = GroupForm(m_nameGroupBox, "formLayout_3");
    auto* titleRow = new QHBoxLayout;
    m_fileTitleControl = new TLineEdit(m_nameGroupBox);
    m_fileTitleControl->setObjectName(QStringLiteral("m_fileTitleControl"));
    m_fileExtensionControl = Combo(m_nameGroupBox, "m_fileExtensionControl",
                                   "The file extension can be changed, but only if it corresponds to the original file "
                                   "format (certain file formats can have different possible file extensions, e.g. "
                                   "\"aif\" or \"snd\").",
                                   20);
    // The title takes all the spare width of the row, and the extension box keeps its natural
    // size.
    titleRow->addWidget(m_fileTitleControl, 1);
    titleRow->addWidget(m_fileExtensionControl);
    nameForm->addRow(titleRow);
    m_pathControl = new TFolderNameEditBox(m_nameGroupBox);
    m_pathControl->setObjectName(QStringLiteral("m_pathControl"));
    m_pathControl->setMinimumWidth(300);
    m_pathControl->setProperty("m_useShortcuts", true);
    m_pathControl->setWhatsThis(Tr("It is possible to change the file location while renaming it. Note that this is "
                                   "only possible within the same media drive partition."));
    auto* folderLabel = new QLabel(Tr("<b>Folder</b>"), m_nameGroupBox);
    folderLabel->setObjectName(QStringLiteral("m_labRenameNewPath"));
    nameForm->addRow(folderLabel, m_pathControl);
    auto* renameRow = new QHBoxLayout;
    renameRow->addStretch(1);
    m_rename = new QPushButton(Tr("Apply Changes"), m_nameGroupBox);
    m_rename->setObjectName(QStringLiteral("m_rename"));
    renameRow->addWidget(m_rename);
    nameForm->addRow(renameRow);
    stack->addWidget(m_nameGroupBox);

    m_fileProperties = new QGroupBox(Tr("File Properties"), column);
    m_fileProperties->setObjectName(QStringLiteral("m_fileProperties"));
    QFormLayout* fileForm = GroupForm(m_fileProperties, "formLayout");
    m_fileSize = ValueLabel(m_fileProperties, "m_fileSize");
    m_fileDate = ValueLabel(m_fileProperties, "m_fileDate");
    m_fileFormat = ValueLabel(m_fileProperties, "m_fileFormat");
    fileForm->addRow(RowLabel(m_fileProperties, "Size"), m_fileSize);
    fileForm->addRow(RowLabel(m_fileProperties, "Date"), m_fileDate);
    fileForm->addRow(RowLabel(m_fileProperties, "Format"), m_fileFormat);
    stack->addWidget(m_fileProperties);

    m_audioProperties = new QGroupBox(Tr("Audio Properties"), column);
    m_audioProperties->setObjectName(QStringLiteral("m_audioProperties"));
    auto* audioGrid = new QGridLayout(m_audioProperties);
    audioGrid->setContentsMargins(0, 0, 0, 0);
    m_audioPropertyStack = new QStackedWidget(m_audioProperties);
    m_audioPropertyStack->setObjectName(QStringLiteral("m_audioPropertyStack"));
    audioGrid->addWidget(m_audioPropertyStack);
    // Created without a parent, because adding it to the stack below makes the stack its owner.
    auto* wavePage = new QWidget;
    wavePage->setObjectName(QStringLiteral("page"));
    auto* waveForm = new QFormLayout(wavePage);
    waveForm->setHorizontalSpacing(12);
    waveForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    waveForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_labModelWave = RowLabel(wavePage, "Channel Configuration");
    m_mediaModelWaveComboBox =
        Combo(wavePage, "m_mediaModelWaveComboBox", "The number of audio channels (mono, stereo).", 20);
    m_mediaModelWaveComboBox->setMinimumWidth(120);
    m_labChannelLayoutWave = RowLabel(wavePage, "Layout");
    m_channelLayoutWaveComboBox =
        Combo(wavePage, "m_channelLayoutWaveComboBox", "The number of audio channels (mono, stereo).", 40);
    m_channelLayoutWaveComboBox->setMinimumWidth(120);
    m_labSampleRateWave = RowLabel(wavePage, "Sample Rate");
    m_sampleRateWaveComboBox =
        Combo(wavePage, "m_sampleRateWaveComboBox", "The number of audio samples per second.", 30);
    m_labBitsWave = RowLabel(wavePage, "Bit Depth");
    m_bitsWaveComboBox = Combo(wavePage, "m_bitsWaveComboBox", "The accuracy of samples in the audio stream.", 20);
    waveForm->addRow(m_labModelWave, m_mediaModelWaveComboBox);
    waveForm->addRow(m_labChannelLayoutWave, m_channelLayoutWaveComboBox);
    waveForm->addRow(m_labSampleRateWave, m_sampleRateWaveComboBox);
    waveForm->addRow(m_labBitsWave, m_bitsWaveComboBox);
    auto* applyRow = new QHBoxLayout;
    applyRow->addStretch(1);
    m_applyWaveSamplePattern = new QPushButton(Tr("Apply Changes"), wavePage);
    m_applyWaveSamplePattern->setObjectName(QStringLiteral("m_applyWaveSamplePattern"));
    applyRow->addWidget(m_applyWaveSamplePattern);
    waveForm->addRow(applyRow);
    // Becomes index 0 of the stack, the page that SetupWaveAudioProperties selects.
    m_audioPropertyStack->addWidget(wavePage);
    // TODO(montage): the montage form (channel configuration, layout, sample rate) as the stack's second page.
    stack->addWidget(m_audioProperties);

    m_samplerMetaData = new QGroupBox(Tr("Sample Attributes"), column);
    m_samplerMetaData->setObjectName(QStringLiteral("m_samplerMetaData"));
    QFormLayout* samplerForm = GroupForm(m_samplerMetaData, "formLayout_2");
    m_tune = ValueLabel(m_samplerMetaData, "m_tune");
    m_keyRange = ValueLabel(m_samplerMetaData, "m_keyRange");
    m_velocityRange = ValueLabel(m_samplerMetaData, "m_velocityRange");
    samplerForm->addRow(RowLabel(m_samplerMetaData, "Tune"), m_tune);
    samplerForm->addRow(RowLabel(m_samplerMetaData, "Key Range"), m_keyRange);
    samplerForm->addRow(RowLabel(m_samplerMetaData, "Velocity Range"), m_velocityRange);
    stack->addWidget(m_samplerMetaData);

    auto* buttons = new QGridLayout;
    buttons->setObjectName(QStringLiteral("gridLayout_2"));
    m_copyToClipboard = CommandButton(column, "m_copyToClipboard", "Copy to Clipboard", "copy 16");
    m_exploreTo = CommandButton(column, "m_exploreTo", "Reveal in File Manager", "explore 16");
    m_butDelete = CommandButton(column, "m_butDelete", "Delete", "delete 16");
    buttons->addWidget(m_copyToClipboard, 0, 0);
    buttons->addWidget(m_exploreTo, 0, 1);
    buttons->addWidget(m_butDelete, 1, 1);
    stack->addLayout(buttons);
    // Takes the spare height, so that the groups stay together at the top when some of them are
    // hidden.
    stack->addStretch(1);
    outer->addWidget(column);

    m_rightSideStack = new QStackedWidget(page);
    m_rightSideStack->setObjectName(QStringLiteral("m_rightSideStack"));
    m_metaDataContainer = new QWidget;
    m_metaDataContainer->setObjectName(QStringLiteral("m_metaDataContainer"));
    auto* metaDataGrid = new QGridLayout(m_metaDataContainer);
    metaDataGrid->setObjectName(QStringLiteral("gridLayout"));
    metaDataGrid->setContentsMargins(0, 0, 0, 0);
    m_metaData = new TMetaDataControl(nullptr, false);
    // The grid is installed on m_metaDataContainer, so adding the panel makes the container its
    // parent and owner.
    metaDataGrid->addWidget(m_metaData, 0, 0);
    // Index 0 of the right side is the metadata panel and index 1, added next, is an empty page.
    // ShowMetaDataOf switches between the two, which keeps the width of the left column
    // independent of the kind of document.
    m_rightSideStack->addWidget(m_metaDataContainer);
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("page_4"));
    m_rightSideStack->addWidget(empty);
    outer->addWidget(m_rightSideStack, 1);
}

TBackstageInfoPage* TBackstageInfoPage::Instance()
{
    return s_instance;
}

// Creates the form first, since everything after it uses the form's widgets, then wires buttons,
// menu and editors. No document is shown yet; that happens through SetDocument, SetTarget or
// showEvent.
TBackstageInfoPage::TBackstageInfoPage(QWidget* view) : TBackstagePage(view, true)
{
    s_instance = this;
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    setWindowTitle(tr("Info"));
    SetIcon(GetNamedIcon(QStringLiteral("info 16")));

    // Delete and reveal are sent as commands without naming a document, so the command itself
    // determines what it acts on. EnableControls therefore disables these buttons while a given
    // file is described.
    connect(m_butDelete, &QPushButton::clicked, this, [] { TriggerCommand("ActDeleteDoc"); });
    connect(m_exploreTo, &QPushButton::clicked, this, [] { TriggerCommand("ActOpenDocFolder"); });
    m_copyMenu = new QMenu(this);
    if (TActionRegistry* registry = TActionRegistry::MainWindowRegistry()) {
        // The null pointer in the list stands for a separator between the file name commands and
        // the audio information commands.
        const char* const keys[] = {
            "ActCopyPathAndName",   "ActCopyPath",           "ActCopyName",           "ActCopyNameNoExt", nullptr,
            "ActCopyAudioTextInfo", "ActCopyCursorPosition", "ActCopySelectionLength"};
        for (const char* key : keys) {
            if (!key) {
                m_copyMenu->addSeparator();
                continue;
            }
            // A command that the program does not have leaves the menu shorter.
            TAction* action = registry->FindAction(key);
            // The action may not have been created yet. It is created and connected here only if a
            // descriptor exists for the key; otherwise action stays null and the entry is left
            // out.
            if (!action && FindActionDescriptor(key) && (action = registry->CreateAction(key)))
                registry->ConnectAction(action, key, true);
            if (action)
                m_copyMenu->addAction(action);
        }
    }
    // A push button with a menu opens it when pressed, so this button needs no clicked handler.
    // The button does not take ownership of the menu; the page owns it as its parent.
    m_copyToClipboard->setMenu(m_copyMenu);

    // The model must know its widgets before SetupWaveAudioProperties calls setup() on it.
    m_waveModel.SetWidgets(m_mediaModelWaveComboBox, m_channelLayoutWaveComboBox, m_sampleRateWaveComboBox,
                           m_bitsWaveComboBox, m_labModelWave, m_labChannelLayoutWave, m_labSampleRateWave,
                           m_labBitsWave);
    connect(m_applyWaveSamplePattern, &QPushButton::clicked, this, &TBackstageInfoPage::_ApplyWaveSamplePattern);
    // Title, extension and folder all lead to the same slot, because the new name is put together
    // from the three of them and has to be compared as a whole.
    connect(m_fileTitleControl, &TLineEdit::signalTextChanged, this, &TBackstageInfoPage::_NameChanged);
    connect(m_fileExtensionControl, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TBackstageInfoPage::_NameChanged);
    connect(m_pathControl, &TLineEdit::signalTextChanged, this, &TBackstageInfoPage::_NameChanged);
    connect(m_rename, &QPushButton::clicked, this, &TBackstageInfoPage::_ApplyNameChanges);
    // Return in either field acts like a click on the rename button. QPushButton::click does
    // nothing on a disabled button, so Return without a changed name is harmless.
    for (TLineEdit* edit : {static_cast<TLineEdit*>(m_fileTitleControl), static_cast<TLineEdit*>(m_pathControl)}) {
        edit->m_keepReturn = true;
        connect(edit, &TLineEdit::signalReturnKey, m_rename, &QPushButton::click);
    }
}

TBackstageInfoPage::~TBackstageInfoPage()
{
    // The check keeps an older page from clearing the pointer of a newer one, should two ever
    // overlap.
    if (s_instance == this)
        s_instance = nullptr;
}

// The document on which renaming works, whatever the page is describing. Null without a view or
// without a current document.
TDocument* TBackstageInfoPage::ActiveDocument() const
{
    TBackstageView* view = View();
    return view ? view->GetCurrentDocument() : nullptr;
}

// Shows the groups that suit the kind: audio and sampler groups for audio files only, and the
// name, file and command controls for every kind except 0, which stands for no document.
void TBackstageInfoPage::DocKindChanged(int kind)
{
    // In mode 1 the kind belongs to the given file. Leaving m_lastKind alone lets SetTarget
    // restore the groups of the active document afterwards.
    if (m_targetMode != 1) {
        m_lastKind = kind;
        m_kindKnown = true;
    }
    // TODO(montage): show the montage form for kind 2.
    m_audioProperties->setVisible(kind == kDocWave);
    m_samplerMetaData->setVisible(kind == kDocWave);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_nameGroupBox, m_fileProperties, m_copyToClipboard, m_exploreTo, m_butDelete})
        widget->setVisible(kind != 0);
}

// Switches between describing a given audio file and describing the active document. Mode 1 with a
// target that is not an audio file changes neither the mode nor the contents; only the final
// enabling step runs.
void TBackstageInfoPage::SetTarget(QObject* target, int mode)
{
    auto* wave = qobject_cast<TWave*>(target);
    if (mode == 1 && wave) {
        // Must be set before DocKindChanged, which reads it to decide whether the kind is to be
        // remembered.
        m_targetMode = 1;
        DocKindChanged(kDocWave);
        SetupWaveAudioProperties(*wave);
        m_metaData->ShowDocument(wave, TMetaDataControl::kFileBrowserFile);
        m_rightSideStack->setCurrentIndex(0);
        UpdateNameControls(wave);
        UpdateSampleAttributes(wave);
    } else if (mode != 1) {
        m_targetMode = mode;
        TDocument* active = ActiveDocument();
        const int activeKind = active && active->GetFactory() ? active->GetFactory()->GetKindId() : 0;
        // The last kind reported by the view is preferred. Before any report, the kind comes from
        // the factory of the active document, or is 0 if there is none.
        DocKindChanged(m_kindKnown ? m_lastKind : activeKind);
        ShowMetaDataOf(active);
    }
    // Has to come last: UpdateNameControls may have enabled the title and the extension, and in
    // mode 1 this call disables them again, which makes the description read-only.
    EnableControls(target);
}

void TBackstageInfoPage::SetDocument(TDocument* document)
{
    ShowDocument(document);
}

// Refreshes the name and audio controls from the active document each time the page appears, which
// discards edits that were never applied. File properties, sampler attributes and metadata are not
// refilled here; ShowDocument does that.
void TBackstageInfoPage::showEvent(QShowEvent* event)
{
    TDocument* document = ActiveDocument();
    EnableControls(document);
    UpdateNameControls(document);
    // Silences _NewWaveProperties while the combo boxes are being filled. As m_busy is a counter,
    // the slots stay silent until every section that raised it has ended.
    ++m_busy;
    if (auto* wave = qobject_cast<TWave*>(document))
        SetupWaveAudioProperties(*wave);
    else
        m_audioProperties->hide();
    --m_busy;
    TBackstagePage::showEvent(event);
}

// The order matters. EnableControls sets the broad state first, and the later steps narrow it, for
// example by disabling the file group of a document that has no file.
void TBackstageInfoPage::ShowDocument(TDocument* document)
{
    EnableControls(document);
    UpdateNameControls(document);
    FillFileProperties(document);
    ++m_busy;
    if (auto* wave = qobject_cast<TWave*>(document))
        SetupWaveAudioProperties(*wave);
    else
        m_audioProperties->hide();
    --m_busy;
    UpdateSampleAttributes(document);
    ShowMetaDataOf(document);
}

// The panel is told of every document, including null, but its page is brought to the front only
// for audio files.
void TBackstageInfoPage::ShowMetaDataOf(TDocument* document)
{
    // TODO(montage): the panel describes the output metadata of montages and batch processors too.
    const bool shown = qobject_cast<TWave*>(document) != nullptr;
    m_metaData->ShowDocument(document, TMetaDataControl::kFocusedDocument);
    m_rightSideStack->setCurrentIndex(shown ? 0 : 1);
}

void TBackstageInfoPage::FillFileProperties(TDocument* document)
{
    const bool onDisk = document && HasFileOnDisk(*document);
    m_fileProperties->setEnabled(onDisk);
    // Clears the old values, so that an unsaved document does not show the size and date of the
    // one before it.
    if (!onDisk) {
        m_fileSize->clear();
        m_fileDate->clear();
        m_fileFormat->clear();
        return;
    }
    const TFileName file = document->GetFileNameAt(0);
    m_fileSize->setText(FormatFileSize(TFile::GetFileSize(file, false)));
    QDateTime modified;
    TFile::GetTimes(file, nullptr, nullptr, &modified);
    m_fileDate->setText(QLocale::system().toString(modified, QLocale::LongFormat));
    // The detailed format text is used only if the described document is the active audio file.
    // Any other document shows the display name of its factory, or nothing without one.
    TWave* front = FrontWave();
    if (front && front == document)
        m_fileFormat->setText(front->GetFormatDescription());
    else
        m_fileFormat->setText(document->GetFactory() ? document->GetFactory()->displayName : QString());
}

// Loads the audio format of the given file into the editors. The callback is assigned before
// setup(), so changes that setup() reports already reach _NewWaveProperties; callers that do not
// want this raise m_busy.
void TBackstageInfoPage::SetupWaveAudioProperties(const TWave& wave)
{
    m_audioPropertyStack->setCurrentIndex(0);
    m_waveModel.onChanged = [this] { _NewWaveProperties(); };
    TSamplePatternEditorCaps caps;
    caps.context = 0;
    caps.mediaModels = {kMediaModelMono, kMediaModelStereo, kMediaModelSurround, kMediaModelAmbisonics,
                        kMediaModelMultiMono};
    m_waveModel.setup(wave.GetSamplePattern(), caps);
    m_audioProperties->show();
    // A file that was never saved can be edited, and so can one that is present. Only a named file
    // missing from the disk disables the group.
    m_audioProperties->setEnabled(wave.IsFilePresent() || !wave.HasFileNames());
}

// Compares the edited format with that of the active audio file, not with an earlier edit.
// Changing 44100 to 48000 enables the button, and going back to 44100 disables it again.
void TBackstageInfoPage::_NewWaveProperties()
{
    TWave* wave = FrontWave();
    if (m_busy || !wave)
        return;
    const TSamplePattern& current = wave->GetSamplePattern();
    const TSamplePattern& edited = m_waveModel.Pattern();
    const bool differs =
        edited.sampleFormat.format != current.sampleFormat.format || edited.channels.mask != current.channels.mask ||
        edited.channels.count != current.channels.count || edited.channels.layout != current.channels.layout ||
        edited.channels.interleaved != current.channels.interleaved || edited.sampleRate != current.sampleRate;
    m_applyWaveSamplePattern->setEnabled(differs);
}

// Changes the active audio file itself to the edited format. Equal sample rate, sample format and
// channel layout mean there is nothing to do.
void TBackstageInfoPage::_ApplyWaveSamplePattern()
{
    TWave* wave = FrontWave();
    if (!wave)
        return;
    const TSamplePattern& current = wave->GetSamplePattern();
    const TSamplePattern& edited = m_waveModel.Pattern();
    if (edited.sampleRate == current.sampleRate && edited.sampleFormat.format == current.sampleFormat.format &&
        edited.channels.layout == current.channels.layout)
        return;
    wave->ChangeSamplePattern(edited);
}

// Sets the coarse enabled state of the page for a document or for none. It knows nothing of
// whether a document can be renamed or has a file, so for the active document UpdateNameControls
// has to follow it.
void TBackstageInfoPage::EnableControls(QObject* document)
{
    const bool explicitTarget = m_targetMode == 1;
    const bool any = document || explicitTarget;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_audioProperties, m_fileProperties, m_samplerMetaData, m_nameGroupBox,
                                         m_labModelWave, m_labChannelLayoutWave, m_labSampleRateWave, m_labBitsWave})
        widget->setEnabled(any);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_butDelete, m_copyToClipboard, m_exploreTo})
        widget->setEnabled(document && !explicitTarget);
    // Both Apply buttons start disabled. Only the comparing slots enable them, after the user has
    // made a real difference.
    m_rename->setEnabled(false);
    m_applyWaveSamplePattern->setEnabled(false);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_fileTitleControl, m_fileExtensionControl, m_pathControl,
                                                           m_mediaModelWaveComboBox, m_channelLayoutWaveComboBox,
                                                           m_sampleRateWaveComboBox, m_bitsWaveComboBox})
        widget->setEnabled(!explicitTarget);
}

// Fills title, extension and folder from the document and decides which of them can be edited. A
// document without a real file name shows its display name and an empty folder.
void TBackstageInfoPage::UpdateNameControls(TDocument* document)
{
    ++m_busy;
    const auto renamable = [](TDocument* doc) { return doc && doc->CanRenameFile() && doc->CanRename(false); };
    m_fileTitleControl->setEnabled(renamable(document));
    TDocument* active = ActiveDocument();
    // Judged by the active document rather than the argument, as _ApplyNameChanges moves the file
    // of the active document. An untitled document has no folder to change.
    m_pathControl->setEnabled(renamable(active) && active->HasFileNames() && !active->IsNameKeptUntitled());
    // Stays empty for untitled documents, so GetEditedFileName appends no extension for them.
    m_fileExtensionControl->clear();
    if (document) {
        m_fileTitleControl->SetText(document->GetDisplayName(0));
        if (!document->HasFileNames() || document->IsNameKeptUntitled()) {
            m_pathControl->SetText(QString());
        } else {
            QList<QByteArray> extensions;
            document->GetRenameExtensions(extensions, false);
            TWString current;
            document->GetFileNameAt(0).GetFileName(true, &current);
            const QString currentExtension = current.ToQString();
            for (const QByteArray& extension : extensions)
                m_fileExtensionControl->addItem(QString::fromUtf8(extension));
            // The file's own extension is always offered, even if the document does not list it;
            // otherwise the box could not show the present name. The comparison is case-sensitive,
            // so "WAV" is added beside "wav".
            if (!currentExtension.isEmpty() && m_fileExtensionControl->findText(currentExtension) < 0)
                m_fileExtensionControl->addItem(currentExtension);
            // Adding the first item to an empty combo box selects it, so the real extension must
            // be chosen explicitly. A file without an extension gives -1, which leaves the box
            // blank.
            m_fileExtensionControl->setCurrentIndex(m_fileExtensionControl->findText(currentExtension));
            m_pathControl->SetText(QDir::toNativeSeparators(document->GetFileNameAt(0).GetParent().ToQString()));
        }
    } else {
        m_fileTitleControl->SetText(QString());
        m_pathControl->SetText(QString());
    }
    m_fileExtensionControl->setEnabled(document && m_fileTitleControl->isEnabled() && document->HasFileNames() &&
                                       !document->IsNameKeptUntitled() && document->IsFilePresent());
    --m_busy;
}

// Hides the group for anything but audio files. An audio file without sampler data keeps the group
// with empty values.
void TBackstageInfoPage::UpdateSampleAttributes(TDocument* document)
{
    auto* wave = qobject_cast<TWave*>(document);
    if (!wave) {
        m_samplerMetaData->hide();
        return;
    }
    m_samplerMetaData->setEnabled(wave->IsFilePresent() || !wave->HasFileNames());
    const std::shared_ptr<const TSamplerMetaData>& sampler = wave->Content().musicInfo;
    if (sampler) {
        const MidiNoteDisplay& notes = GlobalMidiNoteDisplay();
        m_tune->setText(wave->GetMusicKeyFrequencyText());
        m_keyRange->setText(MidiNoteToQString(notes, sampler->lowNote) + QStringLiteral(" / ") +
                            MidiNoteToQString(notes, sampler->highNote));
        m_velocityRange->setText(QStringLiteral("%1 / %2").arg(sampler->lowVelocity).arg(sampler->highVelocity));
    } else {
        m_tune->clear();
        m_keyRange->clear();
        m_velocityRange->clear();
    }
    m_samplerMetaData->show();
}

// Joins folder, title and extension into one file name, after making folder and title valid. An
// empty extension leaves the title as typed.
TFileName TBackstageInfoPage::GetEditedFileName() const
{
    TDocument* document = ActiveDocument();
    if (!document)
        return {};
    TFileName folder(m_pathControl->GetText());
    folder.MakeValid();
    QString name = m_fileTitleControl->GetText();
    TFileName::MakeValidName(name);
    const QString extension = m_fileExtensionControl->currentText();
    if (!extension.isEmpty()) {
        QList<QByteArray> known;
        document->GetRenameExtensions(known, false);
        const int dot = int(name.lastIndexOf('.'));
        // Drops an extension typed into the title if the document knows it: "take.wav" with "aif"
        // chosen becomes "take.aif". An unknown ending is part of the name, so "mix.v2" with "wav"
        // becomes "mix.v2.wav". Requiring dot above 0 keeps a name that begins with its only dot
        // from becoming empty.
        if (dot > 0 && known.contains(name.mid(dot + 1).toUtf8()))
            name.truncate(dot);
        name += '.' + extension;
    }
    return TFileName(folder, TWString(name));
}

void TBackstageInfoPage::_NameChanged()
{
    TDocument* document = ActiveDocument();
    if (m_busy || !document)
        return;
    // Both sides use native separators, since the same path written with different slashes would
    // otherwise count as a change.
    const QString edited = QDir::toNativeSeparators(GetEditedFileName().ToQString());
    const QString current = !document->HasFileNames() || document->IsNameKeptUntitled()
                                ? document->GetDisplayName(0)
                                : QDir::toNativeSeparators(document->GetFileNameAt(0).ToQString());
    m_rename->setEnabled(edited != current);
}

void TBackstageInfoPage::_ApplyNameChanges()
{
    TDocument* document = ActiveDocument();
    if (!document)
        return;
    RenameDocumentFile(*document, GetEditedFileName());
    // Compares again after the attempt: if the document took the new name the button goes off, and
    // if it kept the old one the button stays available.
    _NameChanged();
    // Repaints only the header strip across the top of the view, not the page below it.
    if (TBackstageView* view = View())
        view->update(QRect(0, 0, view->width(), view->HeaderHeight()));
}
