/*
 * Offers one navigator entry for each importable document kind that has a factory, and shows the
 * shared file browser set to the chosen kind. The entries are settled at construction, so
 * factories registered later add none. showEvent picks an entry, whose handler ShowEntry moves the
 * browser into this page and switches it to import. The "Wave" entry also follows the focused
 * document, because it needs a montage to import into.
 */
#include "shell/backstage/backstage_import_page.h"

#include "qtx/backstage/backstage_view.h"
#include "qtx/commands/action_registry.h"
#include "qtx/dialogs/form.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/document.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/edit_area.h"
#include "shell/filebrowser/file_browser.h"
#include "shell/filebrowser/file_browser_file_view.h"

#include <QShowEvent>
#include <QStackedWidget>

namespace {

const TGroupSpec kPageLook{0, 0, 45, 1};

// False for a null document and for one without a factory, so callers can pass on whatever the
// edit area gives them.
bool IsMontage(const TDocument* document)
{
    const TDocFactory* factory = document ? document->GetFactory() : nullptr;
    return factory && factory->GetKindId() == kDocAudioMontage;
}

bool MontageHasFocus()
{
    const TEditArea* area = TEditArea::GetEditArea();
    // TODO(montage): ask the montage notification centre for its current montage view.
    return area && IsMontage(area->ActiveDocument());
}

} // namespace

void Ui::Backstage_Import::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "Backstage_Import", .title = tr("Import"), .size = {798, 655}},
          Row{
              CONTROL(m_menuParentWidget).MinSize(100).Holds(Grid{{CONTROL(m_menuPlaceHolder).At(0, 0)}}.Named("_2")),
              Column{CONTROL(m_subPages).Grow()}.Named("verticalLayout_2").Margins(9).Grow(),
          }
              .Named("gridLayout")
              .Margins(0));
    form->setMinimumSize(637, 445);
}

TBackstageImportPage::TBackstageImportPage(QWidget* view) : TBackstagePage(view, true)
{
    setupUi(this);
    setWindowTitle(tr("Import"));
    SetIcon(GetNamedIcon(QStringLiteral("import 16")));
    setupNavigatorMenu();
}

TBackstageImportPage::~TBackstageImportPage() = default;

void TBackstageImportPage::setupNavigatorMenu()
{
    QWidget* menu = InstallNavigator(&Navigator(), m_menuPlaceHolder, 202);
    // Cleared so that nothing reaches for the placeholder once InstallNavigator has had it.
    m_menuPlaceHolder = nullptr;
    const auto show = [this](const QByteArray& key) { ShowEntry(key); };
    TDocManager* manager = TDocManager::GetInstance();
    // False for every tag without a manager. The montage block below relies on this when it uses
    // the manager without a test of its own.
    const auto hasKind = [manager](const char* tag) { return manager && manager->GetFactory(QByteArray(tag)); };
    // An entry appears with the document kind that it imports; until then it could only do nothing.
    if (hasKind("AudioMontage")) {
        TDocFactory* wave = manager->GetFactory(kDocWave);
        QIcon icon = wave ? wave->GetIcon(this) : QIcon();
        if (icon.isNull())
            icon = GetNamedIcon(QStringLiteral("wave 16"));
        // The entry depends on the montage factory, but its key is "Wave", because ShowEntry looks
        // up the kind of the files to browse by that key.
        m_montageEntry = Navigator().AddEntry(
            "Wave", icon, QCoreApplication::translate("TBackstageImportPage", "Audio File to Montage"), kPageLook,
            show);
        // Stays disabled until NewFocusedDocument reports a montage.
        m_montageEntry->setEnabled(false);
        // The page is the context object of the connection, so Qt drops it with the page and the
        // lambda can't run on a destroyed one.
        if (TEditArea* area = TEditArea::GetEditArea())
            connect(area, &TEditArea::signalNewFocusedDocument, this,
                    [this](TDocument*, TDocument* focused) { NewFocusedDocument(focused); });
    }

    // A row with a null key marks a place for a separator. In the others the key is both the
    // factory tag and the navigator key, and the text is only marked for translation here and
    // translated when the entry is added.
    struct TEntry {
        const char* key;
        const char* icon;
        const char* text;
    };
    static const TEntry kEntries[] = {
        {nullptr, nullptr, nullptr},
        {"Video", "track_control_video_track 16", QT_TRANSLATE_NOOP("TBackstageImportPage", "Video")},
        {"Ddp", "ddp 16", QT_TRANSLATE_NOOP("TBackstageImportPage", "DDP")},
        {"CdCueSheet", "cd_cue 16", QT_TRANSLATE_NOOP("TBackstageImportPage", "CD Cue")},
        {"Aes31", "aes-31 16", QT_TRANSLATE_NOOP("TBackstageImportPage", "AES-31")},
        {"BasicAudioCd", "basic_audio_cd 16", QT_TRANSLATE_NOOP("TBackstageImportPage", "Basic Audio CD")},
        {"Xml", "xml 16", QT_TRANSLATE_NOOP("TBackstageImportPage", "XML")},
        {nullptr, nullptr, nullptr},
        {"UnknownWave", "unknown_audio 16", QT_TRANSLATE_NOOP("TBackstageImportPage", "Unknown Audio")},
        // TODO(disc): the command entry "CD-Grabbing" ("grab_cd 16", "Audio CD", look {0, 0, 6, 1}) closes the
        // view and triggers "ActImportFromAudioCd", once that command exists.
        {nullptr, nullptr, nullptr},
        {"FileGroup", "file_group 16", QT_TRANSLATE_NOOP("TBackstageImportPage", "File Group")},
    };
    // TODO(montage): the kinds of videos, DDP images, cue sheets, edit lists, basic audio CDs, XML descriptions and
    // file groups, whose entries appear once their factories exist.
    bool separatorDue = false;
    // A separator is noted at a null row and drawn only when an entry follows, so absent kinds
    // leave no leading, doubled or trailing lines. With just "Ddp" and "FileGroup" registered, the
    // first null row finds an empty menu, the next two both set separatorDue, and a single line
    // appears between the two entries.
    for (const TEntry& entry : kEntries) {
        if (!entry.key) {
            separatorDue = !Navigator().Menu()->actions().isEmpty();
            continue;
        }
        if (!hasKind(entry.key))
            continue;
        if (separatorDue)
            AddSeparatorAction(Navigator().Menu());
        separatorDue = false;
        Navigator().AddEntry(entry.key, GetNamedIcon(QString::fromLatin1(entry.icon)),
                             QCoreApplication::translate("TBackstageImportPage", entry.text), kPageLook, show);
    }
    menu->setMinimumWidth(std::max(menu->sizeHint().width(), menu->minimumWidth()));
    m_menuParentWidget->setMinimumWidth(menu->minimumWidth() + 16);
}

QByteArray TBackstageImportPage::CheckedKey() const
{
    // The cast is needed because Navigator() is called from a const method; the entry is only
    // read. The result is an empty key when nothing is checked.
    const QAction* checked = const_cast<TBackstageImportPage*>(this)->Navigator().CheckedEntry();
    return checked ? checked->data().toByteArray() : QByteArray();
}

// Handler of all entries of this page. It sets up the browser completely each time, since the
// export page puts the same object into its own stack and mode.
void TBackstageImportPage::ShowEntry(const QByteArray& key)
{
    TFileBrowser* browser = TFileBrowser::GetSharedBrowser();
    if (!browser)
        return;
    browser->m_fileAction = kFileActionImport;
    browser->UpdateForFileAction();
    // When the browser sits in another page's stack, addWidget takes it from there.
    if (m_subPages->indexOf(browser) < 0)
        m_subPages->addWidget(browser);
    m_subPages->setCurrentWidget(browser);
    TDocManager* manager = TDocManager::GetInstance();
    // Kind 0 is passed when there is no manager to look up the key.
    browser->SetDocumentType(uint32_t(manager ? manager->FindKindOfTag(key) : 0));
    TSingleShotTimer::CallLater(browser->m_fileView, "setFocus", kDelay0ms);
    const bool montageEntry = key == "Wave";
    // Only "Wave" depends on the focus. Choosing another entry enables the browser again after
    // "Wave" had disabled it.
    browser->setEnabled(!montageEntry || MontageHasFocus());
    // Dragging audio files out of the browser uncovers the montage they are meant for; other kinds keep the view.
    if (TBackstageView* backstage = View()) {
        // Queued, so that the view hides after the browser has finished sending the signal, and
        // unique, because each choice of "Wave" comes through here. The disconnect below names the
        // same signal and slot strings, which is how it finds this connection.
        if (montageEntry)
            connect(browser, SIGNAL(signalUserStartsDragging()), backstage, SLOT(_Hide()),
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        else
            disconnect(browser, SIGNAL(signalUserStartsDragging()), backstage, SLOT(_Hide()));
    }
}

void TBackstageImportPage::NewFocusedDocument(TDocument* document)
{
    const bool montage = IsMontage(document);
    if (m_montageEntry)
        m_montageEntry->setEnabled(montage);
    // The shared browser is touched only while this page shows it under "Wave"; at other times
    // another page or entry decides its state.
    if (isVisible() && CheckedKey() == "Wave")
        if (TFileBrowser* browser = TFileBrowser::GetSharedBrowser())
            browser->setEnabled(montage);
}

// A request for an entry that isn't enabled is dropped, and the present choice stays.
void TBackstageImportPage::SelectIfEnabled(const QByteArray& key)
{
    if (Navigator().IsEntryEnabled(key))
        Navigator().Select(key, false);
}

void TBackstageImportPage::SelectSubPage(int pageType, int)
{
    if (pageType == 1)
        SelectIfEnabled("Wave");
    else if (pageType == 4)
        SelectIfEnabled("FileGroup");
}

// Settles on a key in steps: the checked entry if it is enabled, then "Video", then the first
// enabled checkable action, which passes over separators. If "Wave" is checked but the montage has
// lost the focus, and "Ddp" is the only other entry, the key goes from "Wave" to empty, to "Video"
// and to "Ddp". With no enabled entry at all it stays "Video".
void TBackstageImportPage::showEvent(QShowEvent* event)
{
    QByteArray key = CheckedKey();
    if (!key.isEmpty() && !Navigator().IsEntryEnabled(key))
        key.clear();
    if (key.isEmpty())
        key = "Video";
    if (!Navigator().IsEntryEnabled(key))
        for (QAction* action : Navigator().Menu()->actions())
            if (action->isCheckable() && action->isEnabled()) {
                key = action->data().toByteArray();
                break;
            }
    // Called even if the entry was checked before, as another page may have taken the shared
    // browser in the meantime.
    Navigator().Select(key, false);
    TBackstagePage::showEvent(event);
}

void TBackstageImportPage::hideEvent(QHideEvent* event)
{
    // The "Wave" entry may have left the shared browser disabled.
    if (TFileBrowser* browser = TFileBrowser::GetSharedBrowser())
        browser->setEnabled(true);
    TBackstagePage::hideEvent(event);
}
