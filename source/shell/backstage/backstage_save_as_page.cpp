/*
 * Saves the active document under a new name or as a copy, using the shared file browser embedded
 * in the page. Each show takes the browser over and selects a navigator entry, whose callback runs
 * DocKindChanged and then SetDocument. The first picks the save data for the kind, m_audioData or
 * m_plainData, and the second fills it from the document. _SaveNow gets the target from that data
 * through TargetFileName, hands it to the selector in place of a dialog and lets the document
 * finish the save.
 */
#include "shell/backstage/backstage_save_as_page.h"

#include "qtx/application/gui_application.h"
#include "qtx/backstage/backstage_view.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/form.h"
#include "qtx/documents/dialogs/save_file_as_dialog.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/doc_view.h"
#include "qtx/presets/preset_box.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "shell/filebrowser/file_browser.h"
#include "shell/filebrowser/look_in_combo_widget.h"
#include "wave/document/wave.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>

namespace {

const TGroupSpec kEntryLook{0, 0, 45, 0};

/// Hands the name that the page computed to the document's file selector, in place of a dialog.
class TChosenName : public TSpecialFileSelector {
public:
    explicit TChosenName(const QString& name) : m_name(name) {}
    void SelectFile(QString& fileName) override { fileName = m_name; }

private:
    QString m_name;
};

// Null when there is no application, no active view or no document in the view.
TDocument* ActiveDocument()
{
    const TGuiApplication* application = TGuiApplication::GetInstance();
    const TDocView* view = application ? application->GetActiveView() : nullptr;
    return view ? view->GetDocument() : nullptr;
}

} // namespace

void Ui::Backstage_SaveAs::setupUi(QWidget* form)
{
    using namespace Form;
    const auto label = [](QLabel*& member, const char* name, const QString& text) {
        return Make(member, name).Text(text).TextAlign(Qt::AlignRight | Qt::AlignVCenter);
    };
    // Made before Build, which puts it into the frame. The fields are added further down, and
    // QGridLayout then gives them the frame as parent.
    gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    Build(form, {.name = "Backstage_SaveAs", .title = tr("Save As"), .size = {894, 622}},
          Row{
              CONTROL(m_menuParentWidget).MinSize(100).Holds(Grid{{CONTROL(m_menuPlaceHolder).At(0, 0)}}.Named("_2")),
              CONTROL(widget_2)
                  .Holds(Column{
                      CONTROL(frame).Policy(QSizePolicy::Preferred, QSizePolicy::Maximum).Holds(TItem(gridLayout)),
                      CONTROL(m_subPages).Grow(),
                  }
                             .Named("verticalLayout")
                             .Spacing(0))
                  .Grow(),
          }
              .Named("horizontalLayout_3")
              .Margins(0));
    form->setMinimumSize(637, 445);
    gridLayout->setSpacing(4);
    gridLayout->setContentsMargins(0, 0, 0, 4);
    gridLayout->setColumnMinimumWidth(0, 90);
    m_labFileTitle = new QLabel(tr("<b>Name</b>"));
    m_labFileTitle->setObjectName(QStringLiteral("m_labFileTitle"));
    m_fileTitle = new TLineEdit;
    m_fileTitle->setObjectName(QStringLiteral("m_fileTitle"));
    m_includeFileList = new QCheckBox(tr("Include File List"));
    m_includeFileList->setObjectName(QStringLiteral("m_includeFileList"));
    m_labFileFormat = new QLabel(tr("<b>Format</b>"));
    m_labFileFormat->setObjectName(QStringLiteral("m_labFileFormat"));
    m_audioFormatSelector = new TPresetBox;
    m_audioFormatSelector->setObjectName(QStringLiteral("m_audioFormatSelector"));
    m_audioFormatSelector->setMinimumWidth(150);
    m_keepSettings = new QCheckBox(tr("Keep This Format for Next Time"));
    m_keepSettings->setObjectName(QStringLiteral("m_keepSettings"));
    for (QLabel* text : {m_labFileTitle, m_labFileFormat})
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gridLayout->addWidget(m_labFileTitle, 0, 0);
    gridLayout->addWidget(m_fileTitle, 0, 1);
    gridLayout->addWidget(m_includeFileList, 0, 2);
    // The expanding spacer takes up the spare width, so the name and format fields stay together
    // on the left.
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    gridLayout->addWidget(m_labFileFormat, 1, 0);
    gridLayout->addWidget(m_audioFormatSelector, 1, 1);
    gridLayout->addWidget(m_keepSettings, 1, 2);
    m_labFileTitle->setBuddy(m_fileTitle);
    m_labFileFormat->setBuddy(m_audioFormatSelector);
    const QString whatsThis = tr("Here you can select an existing audio file configuration, or create a new one.") +
                              QStringLiteral("<p><a href=\"preset_system.html\">%1</a>").arg(tr("Preset System"));
    m_audioFormatSelector->setWhatsThis(whatsThis);
    m_labFileFormat->setWhatsThis(whatsThis);
    QWidget::setTabOrder(m_keepSettings, m_includeFileList);
    Q_UNUSED(label);
}

// The selector exists from the start because DocKindChanged stores its pointer in the save data,
// before SetDocument makes a new one for the document.
TBackstageSaveAsPage::TBackstageSaveAsPage(QWidget* view)
    : TBackstagePage(view, true), m_selector(std::make_unique<TFileSelector>())
{
    setupUi(this);
    setWindowTitle(tr("Save As"));
    SetIcon(GetNamedIcon(QStringLiteral("save_as 16")));
    connect(m_fileTitle, &TLineEdit::signalTextChanged, this, &TBackstageSaveAsPage::_EnableSaveButton);
    // TODO(audio): offer the text variables of the active audio file in the Name box's menu, once they exist.
    setupNavigatorMenu();
    // Never shown. It carries the choice between saving and saving a copy from _SaveNow to the
    // save data, which knows it as widgets.saveCopy.
    m_copyBox = new QCheckBox(this);
    m_copyBox->hide();
    m_audioFormatSelector->SetRightIcon(QIcon(QStringLiteral(":/icons/cabinet 16.png")));
    m_audioFormatSelector->setProperty("CanRestoreFactorySettings", false);
    m_audioFormatSelector->setProperty("ReadPresetOnly", true);
    connect(m_audioFormatSelector, &TPresetBox::signalLoadedPreset, this, &TBackstageSaveAsPage::_LoadedPreset);
    connect(m_audioFormatSelector, &TPresetBox::signalPresetHasBeenEdited, this,
            &TBackstageSaveAsPage::onAudioFormatChanged);
    m_fileTitle->m_keepReturn = true;
    m_fileTitle->m_keepEnter = true;
}

TBackstageSaveAsPage::~TBackstageSaveAsPage() = default;

void TBackstageSaveAsPage::setupNavigatorMenu()
{
    QWidget* menu = InstallNavigator(&Navigator(), m_menuPlaceHolder, 202);
    // The placeholder has been handed to InstallNavigator, so the pointer is cleared and nothing
    // later may rely on it.
    m_menuPlaceHolder = nullptr;
    m_currentFileEntry = Navigator().AddEntry(
        "CurrentFile", GetIconFromSpec("Sonarix"), tr("Current File"), kEntryLook, [this](const QByteArray&) {
            TDocument* document = ActiveDocument();
            const TDocFactory* factory = document ? document->GetFactory() : nullptr;
            // Must come before SetDocument, which fills the save data chosen here. Without a
            // document the kind is 0, which disables the entry, and SetDocument then returns
            // early.
            DocKindChanged(factory ? factory->GetKindId() : 0);
            SetDocument(document);
        });
    // TODO(qtx): the "Project" entry, which saves the project under a new name, once a project kind exists.
    menu->setMinimumWidth(std::max(menu->sizeHint().width(), menu->minimumWidth()));
    // The parent gets 16 pixels more than the menu: a menu with a minimum width of 210 makes it at
    // least 226 wide.
    m_menuParentWidget->setMinimumWidth(menu->minimumWidth() + 16);
}

// Asks for the active document on each call instead of keeping one, so a save applies to whatever
// view is active at that moment.
TDocument* TBackstageSaveAsPage::documentToSave() const
{
    return ActiveDocument();
}

// The browser is shared, so its mode, its extra button and its place in the stack are set up anew
// each time the page is shown.
void TBackstageSaveAsPage::showEvent(QShowEvent* event)
{
    m_savedFlag = false;
    m_browser = TFileBrowser::GetSharedBrowser();
    if (m_browser) {
        m_browser->m_fileAction = kFileActionSaveAsPage;
        m_browser->UpdateForFileAction();
        QToolButton* button = m_browser->m_ui->m_extraSaveButton;
        // Drops every connection made from the button earlier, or a click would run _SaveAsContext
        // once for each time the page was shown.
        disconnect(button, nullptr, nullptr, nullptr);
        // Deletes the actions left from an earlier show, to which m_saveAction and
        // m_saveCopyAction may still point; both are replaced right below. The list returned by
        // actions() is a copy, so removing actions doesn't disturb the loop.
        for (QAction* action : button->actions()) {
            button->removeAction(action);
            delete action;
        }
        m_saveAction = new QAction(tr("Save"), this);
        button->addAction(m_saveAction);
        // The lambda keeps the action's checked flag from arriving as saveCopy. It needs no unique
        // connection, because the action is new at each show.
        connect(m_saveAction, &QAction::triggered, this, [this] { _SaveNow(); });
        connect(button, &QToolButton::clicked, this, &TBackstageSaveAsPage::_SaveAsContext);
        m_saveCopyAction = new QAction(tr("Save Copy"), this);
        button->addAction(m_saveCopyAction);
        connect(m_saveCopyAction, &QAction::triggered, this, &TBackstageSaveAsPage::_SaveCopy);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        // The browser and the name field outlive a single show, so plain connections would pile up
        // and one key press would be handled several times.
        const auto unique = Qt::UniqueConnection;
        connect(m_browser, &TFileBrowser::signalFileNameSelected, this, &TBackstageSaveAsPage::_FileNameSelected,
                unique);
        // The string form reaches _SaveNow through its default argument, so this signal saves
        // under the new name, not as a copy. The names are checked only at run time.
        connect(m_browser, SIGNAL(signalUserHasPressedSave()), this, SLOT(_SaveNow()), unique);
        connect(m_fileTitle, &TLineEdit::signalReturnKey, m_browser, &QDialog::accept, unique);
        connect(m_fileTitle, &TLineEdit::signalEnterKey, m_browser, &QDialog::accept, unique);
        // The stack becomes the browser's parent when it is added. The index test adds it the
        // first time, and again if it has since been moved elsewhere.
        if (m_subPages->indexOf(m_browser) < 0)
            m_subPages->addWidget(m_browser);
        m_subPages->setCurrentWidget(m_browser);
        m_browser->show();
    }
    TSingleShotTimer::CallLater(m_fileTitle, "setFocus", kDelay0ms);
    // Keeps the entry checked last time and falls back to the current file. This comes after the
    // browser's setup because the entry's callback uses m_browser.
    const QAction* checked = Navigator().CheckedEntry();
    QByteArray key = checked ? checked->data().toByteArray() : QByteArray();
    if (key.isEmpty())
        key = "CurrentFile";
    Navigator().Select(key, false);
    TBackstagePage::showEvent(event);
    ApplyColumnRule();
}

// GetFileName is called for what it records, and its result is dropped. After _SaveNow has got a
// name the flag is set and this is skipped, since TargetFileName has already made the same call.
void TBackstageSaveAsPage::hideEvent(QHideEvent* event)
{
    // Leaving the page records the choices as a save would.
    if (!m_savedFlag && m_activeData)
        m_activeData->GetFileName();
    TBackstagePage::hideEvent(event);
}

void TBackstageSaveAsPage::resizeEvent(QResizeEvent* event)
{
    TBackstagePage::resizeEvent(event);
    ApplyColumnRule();
}

// Keeps the name and format column as wide as the browser's folder box, so that the two line up.
// The width changes with the page, hence the calls from both showEvent and resizeEvent.
void TBackstageSaveAsPage::ApplyColumnRule()
{
    if (isVisible() && m_browser && m_browser->m_lookInCombo)
        gridLayout->setColumnMinimumWidth(1, m_browser->m_lookInCombo->width());
}

void TBackstageSaveAsPage::DocKindChanged(int kind)
{
    m_kind = kind;
    StoreKind(kind);
    TDocManager* manager = TDocManager::GetInstance();
    // Kind 0 stands for no document: it yields no factory, the "nil 16" icon and a disabled entry.
    TDocFactory* factory = manager && kind ? manager->GetFactory(kind) : nullptr;
    if (m_currentFileEntry) {
        QIcon icon = factory ? factory->GetIcon(this) : GetNamedIcon(QStringLiteral("nil 16"));
        // Second choice when the factory has no icon of its own: an icon name of "abc" is looked
        // up as "abc 16".
        if (icon.isNull() && factory && !factory->iconName.isEmpty())
            icon = GetNamedIcon(QString::fromLatin1(factory->iconName) + QStringLiteral(" 16"));
        m_currentFileEntry->setIcon(icon);
        m_currentFileEntry->setEnabled(factory != nullptr);
    }
    const bool audio = kind == kDocWave;
    for (QWidget* widget : std::initializer_list<QWidget*>{m_labFileFormat, m_audioFormatSelector, m_keepSettings})
        widget->setVisible(audio);
    // TODO(batch): "Include File List" and the batch save-as logic, once batch documents exist.
    m_includeFileList->setVisible(false);
    if (m_browser)
        m_browser->m_ui->comment->setVisible(audio);

    // Starts from an empty set for each kind, so the format widgets are passed on for audio files
    // only and plain documents keep the defaults for them.
    TSaveAsWidgets widgets;
    widgets.owner = this;
    widgets.saveCopy = m_copyBox;
    widgets.title = m_fileTitle;
    widgets.copyOptionReceiver = this;
    if (audio) {
        widgets.keepFormat = m_keepSettings;
        widgets.formatBox = m_audioFormatSelector;
        widgets.info = m_browser ? m_browser->m_ui->comment : nullptr;
        m_activeData = &m_audioData;
    } else {
        m_activeData = &m_plainData;
    }
    m_activeData->widgets = widgets;
    // A plain pointer into m_selector, so whoever replaces the selector has to set it again, as
    // SetDocument does.
    m_activeData->selector = m_selector.get();
    m_activeData->request = &m_request;
    if (m_browser)
        m_browser->SetDocumentType(uint32_t(kind));
    // TODO(qtx): restore the page's widgets from the kind's state file "BkSaveAs", once widget states can be kept.
}

void TBackstageSaveAsPage::SetDocument(TDocument* document)
{
    SetCurrentDocument(nullptr);
    if (!document || !m_activeData)
        return;
    {
        // Goes back to a normal save for the new document without raising the box's signals.
        const QSignalBlocker blocker(m_copyBox);
        m_copyBox->setChecked(false);
    }
    // A fresh selector and request keep choices made for the previous document out of this one.
    m_selector = std::make_unique<TFileSelector>();
    m_request = TSaveRequest();
    // The assignment above has destroyed the old selector, so both sets of save data are pointed
    // at the new one. The request was overwritten in place, so the pointer to it still holds.
    m_plainData.selector = m_audioData.selector = m_selector.get();
    QString extension;
    bool options = true;
    bool untitled = false;
    document->PrepareSaveDialog(this, *m_selector, m_request, nullptr, nullptr, &extension, &options, &m_proposedFormat,
                                &untitled);
    m_selector->m_currentFormat = m_proposedFormat;
    m_forcedExtension = TAString(extension.toLatin1().constData());
    // The name of an audio file takes the extension of the chosen output format, not one of the kind.
    m_activeData->extension = m_activeData == &m_audioData ? TAString() : m_forcedExtension;
    m_activeData->copyAllowed = options;
    if (auto* wave = dynamic_cast<TWave*>(document)) {
        m_audioData.document = TRef<TWave>(wave);
        // The format must be set up before onAudioFormatChanged works out the extension, the title
        // and the info line from it.
        m_audioData.InitFormat(this, wave);
        onAudioFormatChanged();
    }
    m_activeData->Init(document);
    if (m_browser) {
        const TFileName proposed = m_selector->m_defaultFile;
        // An absolute proposal such as C:/audio/a.wav opens C:/audio and selects the file. A bare
        // name opens the selector's initial folder and selects nothing. With no folder at all the
        // browser stays where it is.
        const TFileName folder = proposed.IsAbsolute() ? proposed.GetParent() : m_selector->m_initialFolder;
        if (!folder.IsEmpty())
            m_browser->_ShowDirectory(folder.ToQString());
        if (proposed.IsAbsolute())
            m_browser->SelectFile(proposed.ToQString());
    }
    _EnableSaveButton();
}

// Returns an empty string when there is no name. An absolute name is kept as it is, while "a.wav"
// with the browser at C:/audio becomes C:/audio/a.wav.
QString TBackstageSaveAsPage::TargetFileName()
{
    const QString name = m_activeData ? m_activeData->GetFileName() : QString();
    if (name.isEmpty())
        return {};
    const TFileName path(name);
    if (path.IsAbsolute() || !m_browser)
        return name;
    return TFileName(TFileName(m_browser->GetCurrentFolder()), TWString(name)).ToQString();
}

void TBackstageSaveAsPage::_SaveNow(bool saveCopy)
{
    TDocument* document = documentToSave();
    if (!document)
        return;
    {
        // Set before TargetFileName, so that the save data already has the right choice when it is
        // asked for the name.
        const QSignalBlocker blocker(m_copyBox);
        m_copyBox->setChecked(saveCopy);
    }
    const QString name = TargetFileName();
    // Leaves before the flag and the request are touched, so the page stays open with nothing
    // recorded as saved.
    if (name.isEmpty()) {
        CheckFileTitleInput(m_fileTitle, m_fileTitle->GetText());
        return;
    }
    m_savedFlag = true;
    m_request.mode = saveCopy ? TSaveRequest::kSaveCopy : TSaveRequest::kSaveNew;
    TChosenName chosen(name);
    if (!m_selector->Select(&chosen))
        return;
    // A format chosen in the selector wins over the one the document proposed in SetDocument.
    std::shared_ptr<TAbstractFileFormat> format =
        m_selector->m_chosenFormat ? m_selector->m_chosenFormat : m_proposedFormat;
    // After kDocFailed the view stays open for another try. Any other result hides it, queued so
    // that this slot returns first.
    const int result = document->FinishSaveAs(this, false, m_request, format, nullptr, nullptr, *m_selector, false);
    // TODO(qtx): write the page's widgets into the kind's state file "BkSaveAs", once widget states can be kept.
    if (result != kDocFailed)
        if (TBackstageView* view = View())
            TSingleShotTimer::CallLater(view, "_Hide", kDelayQueued);
}

// A click on the button itself saves, or saves a copy when _OnNewSaveCopyOption has disabled the
// plain save.
void TBackstageSaveAsPage::_SaveAsContext()
{
    if (m_saveAction && m_saveAction->isEnabled())
        m_saveAction->trigger();
    else if (m_saveCopyAction && m_saveCopyAction->isEnabled())
        m_saveCopyAction->trigger();
}

// The browser's mode tells which button is in use: its extra button for this page, otherwise the
// Save button of its button box, which may not exist. A name of blanks alone counts as empty.
void TBackstageSaveAsPage::_EnableSaveButton()
{
    if (!m_browser)
        return;
    const bool enabled = !m_fileTitle->GetText().trimmed().isEmpty();
    if (m_browser->m_fileAction == kFileActionSaveAsPage)
        m_browser->m_ui->m_extraSaveButton->setEnabled(enabled);
    else if (QAbstractButton* save = m_browser->m_ui->buttonBox->button(QDialogButtonBox::Save))
        save->setEnabled(enabled);
}

// Only the name goes into the field, as TargetFileName adds the browser's folder again. An empty
// path leaves the typed name alone.
void TBackstageSaveAsPage::_FileNameSelected(const QString& path)
{
    if (path.isEmpty())
        return;
    m_fileTitle->SetText(TFileName(path).GetFileName(true).ToQString(), 1);
}

void TBackstageSaveAsPage::_OnNewSaveCopyOption(bool copyMode, bool copyChoice)
{
    if (!m_browser || !m_saveAction || !m_saveCopyAction)
        return;
    QToolButton* button = m_browser->m_ui->m_extraSaveButton;
    // True only for copyMode without copyChoice; the other three combinations leave both actions
    // enabled. The button's text follows, so it names what _SaveAsContext will run.
    const bool copyOnly = copyMode && !copyChoice;
    m_saveAction->setEnabled(!copyOnly);
    m_saveCopyAction->setEnabled(true);
    button->setText(copyOnly ? tr("Save Copy") : tr("Save"));
}

void TBackstageSaveAsPage::_LoadedPreset()
{
    onAudioFormatChanged();
}

void TBackstageSaveAsPage::onAudioFormatChanged()
{
    // Returns before m_audioData is used when the active document is no audio file, as that data
    // may still belong to an earlier one.
    auto* wave = dynamic_cast<TWave*>(documentToSave());
    if (!wave)
        return;
    m_audioData.SyncExtension();
    m_audioData.UpdateFormatTitle();
    m_audioData.UpdateInfoLine(wave);
    if (m_browser) {
        // TODO(shell): have the file-type filter follow the chosen format's file type.
        const QString title = m_fileTitle->GetText().trimmed();
        // The title is read after SyncExtension, so the browser is pointed at the name as it
        // stands then. An empty title is skipped, because no file name would follow the folder.
        if (!title.isEmpty())
            m_browser->SelectFile(TFileName(TFileName(m_browser->GetCurrentFolder()), TWString(title)).ToQString());
    }
}
