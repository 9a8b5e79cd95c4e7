/*
 * Writes a copy of the active wave document under a name and in a format chosen on a backstage
 * page. Showing the page builds the sub-entries of "Render"; triggering one borrows the shared
 * file browser and calls SetDocument, which prepares the selector, request and format data that
 * _ExportNow uses later. Other pages use the same browser, so it is set up again at each borrowing
 * and enabled again on hiding. The remembered sub-entries go from a static map, which the settings
 * read and write, to the navigator at construction and back on hiding.
 */
#include "shell/backstage/backstage_export_page.h"

#include "shell/backstage/backstage_entry_map.h"

#include "base/file_names/file_name.h"
#include "base/settings/auto_setting.h"
#include "qtx/application/gui_application.h"
#include "qtx/backstage/backstage_view.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/form.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/doc_view.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/presets/preset_box.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "shell/filebrowser/file_browser.h"
#include "shell/filebrowser/look_in_combo_widget.h"
#include "wave/document/wave.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

QPointer<TBackstageExportPage> g_lastExportPage;

namespace {

const TGroupSpec kRenderLook{0, 0, 21, 1};
const TGroupSpec kModeLook{0, 0, 41, 1};

// The render mode remembered under "Render", kept between sessions.
QMap<QByteArray, QVariant>& StoredEntries()
{
    // A function-local static is made at its first use, so the map exists for whichever of the
    // setting callbacks or the page asks first, whatever the order of static initialisation.
    static QMap<QByteArray, QVariant> entries;
    return entries;
}

// The tag "his" has to match the one in WriteSetting; with a different tag the reader would find
// no chunk and leave the map empty.
void ReadSetting(TTaggedInputStream& stream)
{
    ReadEntryMap(stream, "his", StoredEntries());
}

void WriteSetting(TTaggedOutputStream& stream)
{
    WriteEntryMap(stream, "his", StoredEntries());
}

const TAutoSetting gExportPageSetting(200, "zBackstageExport", &ReadSetting, &WriteSetting);

/// Hands the name that the page computed to the document's file selector, in place of a dialog.
class TChosenName : public TSpecialFileSelector {
public:
    explicit TChosenName(const QString& name) : m_name(name) {}
    void SelectFile(QString& fileName) override { fileName = m_name; }

private:
    QString m_name;
};

// Gives null without an application, an active view or a document, so callers have to test the
// result or cast it with dynamic_cast, which passes null through.
TDocument* ActiveDocument()
{
    const TGuiApplication* application = TGuiApplication::GetInstance();
    const TDocView* view = application ? application->GetActiveView() : nullptr;
    return view ? view->GetDocument() : nullptr;
}

} // namespace

void Ui::Backstage_Export::setupUi(QWidget* form)
{
    using namespace Form;
    // Made before Build, because the frame receives this layout there. Its rows are filled in
    // after Build returns, and the labels and boxes, created without a parent, get one through the
    // layout.
    gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    Build(form, {.name = "Backstage_Export", .title = tr("Export"), .size = {949, 503}},
          Row{
              CONTROL(m_menuParentWidget).MinSize(100).Holds(Grid{{CONTROL(m_menuPlaceHolder).At(0, 0)}}.Named("_2")),
              CONTROL(m_subPages)
                  .Pages({
                      CONTROL(m_montageExportSubPage)
                          .Holds(Column{
                              CONTROL(frame)
                                  .Policy(QSizePolicy::Preferred, QSizePolicy::Maximum)
                                  .Holds(TItem(gridLayout)),
                              CONTROL(m_fileBrowserContainer).Grow(),
                          }
                                     .Named("verticalLayout_4")
                                     .Spacing(4)),
                  })
                  .Grow(3),
          }
              .Named("horizontalLayout")
              .Margins(0));
    form->setMinimumSize(637, 445);
    gridLayout->setHorizontalSpacing(4);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setColumnMinimumWidth(0, 90);
    m_labFileTitle = new QLabel(tr("<b>Name</b>"));
    m_labFileTitle->setObjectName(QStringLiteral("m_labFileTitle"));
    m_fileTitle1 = new TLineEdit;
    m_fileTitle1->setObjectName(QStringLiteral("m_fileTitle1"));
    m_fileTitle1->setMinimumWidth(100);
    m_labFileFormat = new QLabel(tr("<b>Format</b>"));
    m_labFileFormat->setObjectName(QStringLiteral("m_labFileFormat"));
    m_audioFormatSelector = new TPresetBox;
    m_audioFormatSelector->setObjectName(QStringLiteral("m_audioFormatSelector"));
    m_audioFormatSelector->setMinimumWidth(150);
    for (QLabel* text : {m_labFileTitle, m_labFileFormat})
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gridLayout->addWidget(m_labFileTitle, 0, 0);
    gridLayout->addWidget(m_fileTitle1, 0, 1);
    // Column 2 holds nothing but this expanding spacer, so spare width can go there while
    // AlignNameWithBrowser sets the minimum width of column 1, where the boxes are.
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    gridLayout->addWidget(m_labFileFormat, 1, 0);
    gridLayout->addWidget(m_audioFormatSelector, 1, 1);
    m_labFileTitle->setBuddy(m_fileTitle1);
    m_labFileFormat->setBuddy(m_audioFormatSelector);
    const QString whatsThis =
        tr("Here you can select an existing audio file configuration, or create a new one.") +
        QStringLiteral("\n\nSee also <a href=\"preset_system.html\">%1</a>").arg(tr("Preset System"));
    m_audioFormatSelector->setWhatsThis(whatsThis);
    m_labFileFormat->setWhatsThis(whatsThis);
}

TBackstageExportPage::TBackstageExportPage(QWidget* view)
    : TBackstagePage(view, false), m_selector(std::make_unique<TFileSelector>())
{
    // Has to come first: the connections, the navigator and the properties below all use widgets
    // that it creates.
    setupUi(this);
    connect(m_fileTitle1, &TLineEdit::signalTextChanged, this, &TBackstageExportPage::_EnableExportButton);
    setupNavigatorMenu();
    setWindowTitle(tr("Export"));
    SetIcon(GetNamedIcon(QStringLiteral("export 16")));
    // BorrowFileBrowser connects this box's Return and Enter signals to the browser's accept, so
    // both keys confirm the browser from the Name box.
    m_fileTitle1->m_keepReturn = true;
    m_fileTitle1->m_keepEnter = true;
    m_audioFormatSelector->SetRightIcon(QIcon(QStringLiteral(":/icons/cabinet 16.png")));
    m_audioFormatSelector->setProperty("ReadPresetOnly", true);
    m_audioFormatSelector->setProperty("CanRestoreFactorySettings", false);
    m_audioFormatSelector->setProperty("CanExplorePreset", false);
    connect(m_audioFormatSelector, &TPresetBox::signalLoadedPreset, this, &TBackstageExportPage::_LoadedPreset);
    connect(m_audioFormatSelector, &TPresetBox::signalPresetHasBeenEdited, this,
            &TBackstageExportPage::onAudioFormatChanged);
    // TODO(qtx): restore the edit histories of the boxes from the window-configuration file "ExportView".
    g_lastExportPage = this;
}

TBackstageExportPage::~TBackstageExportPage() = default;

void TBackstageExportPage::setupNavigatorMenu()
{
    QWidget* menu = InstallNavigator(&Navigator(), m_menuPlaceHolder, 202);
    // Cleared so that nothing reaches for the placeholder once InstallNavigator has had it.
    m_menuPlaceHolder = nullptr;
    // Handed over before "Render" is added, so the stored choice is already there when the
    // sub-entries are first built.
    Navigator().SetRememberedSubEntries(StoredEntries());
    QAction* render = Navigator().AddEntry("Render", GetNamedIcon(QStringLiteral("render 16")),
                                           QCoreApplication::translate("TBackstageExportPage", "Render"), kRenderLook,
                                           [this](const QByteArray&) { BuildRenderSubEntries(); });
    render->setWhatsThis(
        QCoreApplication::translate("TBackstageExportPage", "Render one or more audio files or montages."));
    // TODO(projects): "File Group to TXT" ("file_group 16"), which writes the active file group's file names into a
    // text file, once file groups write themselves as text.
    // TODO(montage): "Audio Montage to AES-31" ("aes-31 16", kind 1024) and "Audio Montage to XML" ("xml 16", kind
    // 8192), after a separator, once montages exist.
    menu->setMinimumWidth(std::max(menu->sizeHint().width(), menu->minimumWidth()));
    // The menu's minimum width can grow but not shrink, and its parent gets 16 pixels more: a
    // minimum of 200 with a size hint of 230 gives 230 for the menu and 246 for the parent.
    m_menuParentWidget->setMinimumWidth(menu->minimumWidth() + 16);
}

// Runs as the handler of "Render" and also from showEvent when an entry is already checked. Each
// run makes the sub-entry actions anew and passes on the kind and document of the view that is
// active at that moment.
void TBackstageExportPage::BuildRenderSubEntries()
{
    const QIcon nil(GetNamedIcon(QStringLiteral("nil 16")).pixmap(16, 16));
    QAction* single = Navigator().MakeSubEntry(
        int(kSingle), nil, QCoreApplication::translate("TBackstageExportPage", "Single"), kModeLook, true);
    connect(single, &QAction::triggered, this, [this] {
        SetupRenderMode(false);
        // The choice stays in the navigator for now; hideEvent copies it into the map that the
        // settings write.
        Navigator().RememberSubEntry(int(kSingle));
    });
    // TODO(processing): "Multi", which renders the files checked in a list of the project, and "Render Super Clip"
    // (TODO(montage)), once the render helper exists.
    Navigator().SetSubEntries("Render", {single});
    TDocument* document = ActiveDocument();
    const TDocFactory* factory = document ? document->GetFactory() : nullptr;
    // Kind 0 stands for no document as well as for a document without a factory.
    DocKindChanged(factory ? factory->GetKindId() : 0);
    // Before the browser is first borrowed this only clears the current document, since
    // SetDocument needs m_browser; SetupRenderMode calls it again once the browser is there.
    SetDocument(document);
    // The invalid variant names no particular sub-entry. The call has to follow SetSubEntries, so
    // that the new list is in place.
    Navigator().SelectSubEntry(QVariant());
    QWidget* menu = Navigator().Menu();
    // Measured again because the sub-entries may need more width than the entries alone did at
    // construction.
    menu->setMinimumWidth(std::max(menu->sizeHint().width(), menu->minimumWidth()));
    m_menuParentWidget->setMinimumWidth(menu->minimumWidth() + 16);
}

void TBackstageExportPage::SetupRenderMode(bool)
{
    // The browser comes first: SetDocument gives up while m_browser is null, and it also shows the
    // proposed folder in the browser.
    BorrowFileBrowser();
    if (m_browser)
        m_browser->SetDocumentType(kDocWave);
    SetDocument(ActiveDocument());
    // Deferred until control is back in the event loop, so the focus is set after the handling of
    // the menu action has ended.
    TSingleShotTimer::CallLater(m_fileTitle1, "setFocus", kDelay0ms);
}

// Moves the shared browser into this page's stack, switches it to export and connects it with the
// Name box. It runs at every choice of a render mode, so each step has to bear repetition. Without
// a shared browser it returns null and leaves m_browser null, which the other methods test for.
TFileBrowser* TBackstageExportPage::BorrowFileBrowser()
{
    m_browser = TFileBrowser::GetSharedBrowser();
    if (!m_browser)
        return nullptr;
    m_browser->m_fileAction = kFileActionExport;
    m_browser->UpdateForFileAction();
    // Another page may have put the browser into its own stack since the last time; addWidget then
    // takes it over, while the index test avoids adding it twice.
    if (m_fileBrowserContainer->indexOf(m_browser) < 0)
        m_fileBrowserContainer->addWidget(m_browser);
    m_fileBrowserContainer->setCurrentWidget(m_browser);
    m_subPages->setCurrentWidget(m_montageExportSubPage);
    // Repeated borrowing would otherwise pile up connections, and one press of Save would run
    // _ExportNow several times. Qt supports this flag for member functions and SIGNAL/SLOT
    // strings, not for lambdas.
    const auto unique = Qt::UniqueConnection;
    connect(m_browser, &TFileBrowser::signalFileNameSelected, this, &TBackstageExportPage::_FileNameSelectedFromBrowser,
            unique);
    connect(m_browser, SIGNAL(signalUserHasPressedSave()), this, SLOT(_ExportNow()), unique);
    connect(m_fileTitle1, &TLineEdit::signalReturnKey, m_browser, &QDialog::accept, unique);
    connect(m_fileTitle1, &TLineEdit::signalEnterKey, m_browser, &QDialog::accept, unique);
    // Without an active wave document the browser and the name row stay visible but disabled. The
    // cast also covers a null document.
    const bool enabled = dynamic_cast<TWave*>(ActiveDocument()) != nullptr;
    for (QWidget* widget : std::initializer_list<QWidget*>{m_browser, m_labFileTitle, m_fileTitle1})
        widget->setEnabled(enabled);
    m_browser->show();
    // Tells hideEvent that this page may have disabled the browser and has to enable it again.
    m_browserBorrowed = true;
    return m_browser;
}

void TBackstageExportPage::DocKindChanged(int kind)
{
    StoreKind(kind);
}

// Prepares an export of the given document. Apart from clearing the current document, it needs a
// visible page, a wave document and a borrowed browser, and otherwise leaves the data as it is.
void TBackstageExportPage::SetDocument(TDocument* document)
{
    SetCurrentDocument(nullptr);
    auto* wave = dynamic_cast<TWave*>(document);
    if (!isVisible() || !wave || !m_browser)
        return;
    // A fresh selector and request keep names, formats and modes of the document handled before
    // from carrying over.
    m_selector = std::make_unique<TFileSelector>();
    m_request = TSaveRequest();
    QString extension;
    bool options = true;
    bool untitled = false;
    // The proposed format comes back in m_proposedFormat; it becomes the selector's current format
    // here and serves as the fallback in _ExportNow.
    wave->PrepareSaveDialog(this, *m_selector, m_request, nullptr, nullptr, &extension, &options, &m_proposedFormat,
                            &untitled);
    m_selector->m_currentFormat = m_proposedFormat;
    TSaveAsWidgets widgets;
    widgets.owner = this;
    widgets.title = m_fileTitle1;
    widgets.formatBox = m_audioFormatSelector;
    m_audioData.widgets = widgets;
    // A raw pointer into m_selector, so it has to be set again whenever the selector is replaced,
    // and before InitFormat and Init run.
    m_audioData.selector = m_selector.get();
    m_audioData.request = &m_request;
    m_audioData.document = TRef<TWave>(wave);
    m_audioData.InitFormat(this, wave);
    m_audioData.Init(wave);
    onAudioFormatChanged();
    const TFileName proposed = m_selector->m_defaultFile;
    // An absolute proposal brings its own folder: "/audio/take.wav" opens "/audio". A bare
    // "take.wav" falls back to the selector's initial folder, and if that is empty too, the
    // browser stays where it is.
    const TFileName folder = proposed.IsAbsolute() ? proposed.GetParent() : m_selector->m_initialFolder;
    if (!folder.IsEmpty())
        m_browser->_ShowDirectory(folder.ToQString());
    _EnableExportButton();
}

void TBackstageExportPage::SelectSubPage(int pageType, int subValue)
{
    if (pageType != 10)
        return;
    // With "Render" already checked the method ends before it stores subValue, so the present
    // sub-entry is kept.
    const QAction* checked = Navigator().CheckedEntry();
    if (checked && checked->data().toByteArray() == "Render")
        return;
    // Has to precede Select, whose handler builds the sub-entries and can then start from this
    // value.
    Navigator().SetRememberedSubEntry("Render", subValue);
    Navigator().Select("Render", false);
}

void TBackstageExportPage::_EnableExportButton()
{
    if (!m_browser)
        return;
    // A name of blanks counts as empty, by the same trimming as in _ExportNow.
    const bool enabled = !m_fileTitle1->GetText().trimmed().isEmpty();
    // The shared browser may be in another mode by now, so its current action decides which button
    // to switch. The button box returns null when it has no Save button.
    if (m_browser->m_fileAction == kFileActionSaveAsPage)
        m_browser->m_ui->m_extraSaveButton->setEnabled(enabled);
    else if (QAbstractButton* save = m_browser->m_ui->buttonBox->button(QDialogButtonBox::Save))
        save->setEnabled(enabled);
}

void TBackstageExportPage::_FileNameSelectedFromBrowser(const QString& path)
{
    // Only the name part goes into the box, as _ExportNow takes the folder from the browser. An
    // empty path keeps what the user typed.
    if (!path.isEmpty())
        m_fileTitle1->SetText(TFileName(path).GetFileName(true).ToQString(), 1);
}

// Turns the name in the box into a full path, lets the selector accept it through TChosenName and
// has the wave document write the copy. A missing wave, name or browser, or a refusal by the
// selector, ends it early with the page still open.
void TBackstageExportPage::_ExportNow()
{
    auto* wave = dynamic_cast<TWave*>(ActiveDocument());
    const QString title = m_fileTitle1->GetText().trimmed();
    if (!wave || title.isEmpty() || !m_browser)
        return;
    const QString name = m_audioData.GetFileName();
    if (name.isEmpty())
        return;
    const TFileName path(name);
    // A relative name is joined to the browser's folder: "take.wav" while "/audio" is shown gives
    // "/audio/take.wav". An absolute name is used as it is, whatever folder is shown.
    const QString target =
        path.IsAbsolute() ? name : TFileName(TFileName(m_browser->GetCurrentFolder()), TWString(name)).ToQString();
    // Has to be set before FinishSaveAs receives the request, since SetDocument started it from
    // defaults.
    m_request.mode = TSaveRequest::kSaveCopy;
    TChosenName chosen(target);
    if (!m_selector->Select(&chosen))
        return;
    // The selector may leave its chosen format null; the format proposed in SetDocument then
    // applies.
    std::shared_ptr<TAbstractFileFormat> format =
        m_selector->m_chosenFormat ? m_selector->m_chosenFormat : m_proposedFormat;
    wave->FinishSaveAs(this, false, m_request, format, nullptr, nullptr, *m_selector, false);
    // Queued because this slot can run inside a signal of the browser, and hiding the view leads
    // to hideEvent, which changes that same browser.
    if (TBackstageView* backstage = View())
        TSingleShotTimer::CallLater(backstage, "_Hide", kDelayQueued);
}

void TBackstageExportPage::_LoadedPreset()
{
    onAudioFormatChanged();
}

void TBackstageExportPage::onAudioFormatChanged()
{
    // The preset box can send its signals before SetDocument has bound a wave; there is then no
    // name or format to bring into line.
    if (!m_audioData.document)
        return;
    m_audioData.SyncExtension();
    m_audioData.UpdateFormatTitle();
}

// Gives the Name and Format boxes at least the width of the browser's look-in combo. Show and
// resize call it after the base class has handled the event.
void TBackstageExportPage::AlignNameWithBrowser()
{
    if (isVisible() && m_browser && m_browser->m_lookInCombo)
        gridLayout->setColumnMinimumWidth(1, m_browser->m_lookInCombo->width());
}

void TBackstageExportPage::showEvent(QShowEvent* event)
{
    // Reset before either branch below, because both can lead to BorrowFileBrowser, which sets it
    // again.
    m_browserBorrowed = false;
    // With nothing checked, Select leads to BuildRenderSubEntries through the entry's handler.
    // Otherwise it is called directly, as the active document may have changed while the page was
    // hidden.
    if (!Navigator().CheckedEntry())
        Navigator().Select("Render", false);
    else
        BuildRenderSubEntries();
    TBackstagePage::showEvent(event);
    AlignNameWithBrowser();
}

void TBackstageExportPage::resizeEvent(QResizeEvent* event)
{
    TBackstagePage::resizeEvent(event);
    AlignNameWithBrowser();
}

void TBackstageExportPage::hideEvent(QHideEvent* event)
{
    // Brings the choices of this showing into the map that WriteSetting stores.
    StoredEntries() = Navigator().RememberedSubEntries();
    // The next page to use the browser must not inherit the disabled state that a missing wave
    // caused. If this page didn't borrow it during this showing, its state is left alone.
    if (m_browserBorrowed && m_browser)
        for (QWidget* widget : std::initializer_list<QWidget*>{m_browser, m_labFileTitle, m_fileTitle1})
            widget->setEnabled(true);
    TBackstagePage::hideEvent(event);
    // TODO(qtx): write the edit histories of the boxes into the window-configuration file "ExportView".
}
