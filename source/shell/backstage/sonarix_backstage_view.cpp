/*
 * Puts the program's pages into the backstage view and steers which page, document and thumbnail
 * it shows. CreatePages fills m_pages from the page table once, in the constructor; ShowBackstage
 * later picks from it, unless the preferences divert the request to a standard dialog or menu. One
 * table, kPageTypes, serves the translation between page types, keys and document kinds. An
 * explicit document replaces the active one only until the next show event, so it has to be set
 * while the view is already up. The file browser's layout is saved with the view's state but kept
 * in a static, apart from any instance.
 */
#include "shell/backstage/sonarix_backstage_view.h"

#include "shell/filebrowser/file_browser.h"

#include "audio/values/general_preferences.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/backstage/backstage_page.h"
#include "qtx/documents/dialogs/open_file_selection.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/document.h"
#include "qtx/documents/thumbnail_button.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "shell/backstage/backstage_pages.h"
#include "shell/workspace/main_workspace.h"
#include "wave/document/wave_notification_center.h"
#include "wave/panels/metadata_control.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <array>

namespace {

struct TPageType {
    int pageType;
    const char* key;
    unsigned kindFlag; ///< 0 for a page type that no document kind maps to.
};

// GetDocKindKey searches this table by page type, GetDocKindOfFactory and BackstagePageTypeOf by
// kind flag. The "Render" row can be found only by its page type: 10 gives "Render", but no kind
// leads back to 10. ShowBackstage also relies on the numbers 6 to 9 staying together.
constexpr std::array kPageTypes = {
    TPageType{1, "Wave", kDocWave},
    TPageType{2, "AudioMontage", kDocAudioMontage},
    TPageType{3, "Batch", kDocBatch},
    TPageType{4, "FileGroup", unsigned(kDocFileGroup)},
    TPageType{5, "Project", unsigned(kDocProject)},
    TPageType{6, "BasicAudioCd", kDocBasicAudioCd},
    TPageType{7, "DvdAudio", kDocDvdAudio},
    TPageType{8, "Script", unsigned(kDocScript)},
    TPageType{9, "Podcast", kDocPodcast},
    TPageType{10, "Render", 0},
};

} // namespace

// One layout for the whole process. It is held here so that a layout read from the state is not
// lost when no shared browser exists by the time the state is written again.
QByteArray& TSonarixBackstageView::BackstageFileBrowserState()
{
    static QByteArray state;
    return state;
}

TSonarixBackstageView::TSonarixBackstageView(QWidget* parent, QWidget* host, QWidget* ribbon)
    : TBackstageView(parent, host, ribbon)
{
    CreatePages();
    // The thumbnail shows the old look after a style switch until it is taken again.
    connect(&TWaveNotificationCenter::Instance(), &TWaveNotificationCenter::signalPossibleStyleSwitch, this,
            &TSonarixBackstageView::_RefreshWaveThumbnail);
    // These signals are looked up by name at run time, so this code needs no application class
    // that declares them. Each is checked on its own, since connecting to a signal that does not
    // exist fails with a warning.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        if (application->metaObject()->indexOfSignal("signalUpdatedWaveStyleCondition()") >= 0)
            connect(application, SIGNAL(signalUpdatedWaveStyleCondition()), this, SLOT(_RefreshWaveThumbnail()));
        if (application->metaObject()->indexOfSignal("signalUpdatedWaveStyle(EChangeScope)") >= 0)
            connect(application, SIGNAL(signalUpdatedWaveStyle(EChangeScope)), this, SLOT(_RefreshWaveThumbnail()));
        if (application->metaObject()->indexOfSignal("signalUpdatedMontageColors()") >= 0)
            connect(application, SIGNAL(signalUpdatedMontageColors()), this, SLOT(_RefreshMontageThumbnail()));
    }
    // TODO(montage): refresh on the montage notification centre's signalPossibleStyleSwitch.
}

TSonarixBackstageView::~TSonarixBackstageView() = default;

void TSonarixBackstageView::RefreshThumbnailOf(const char* viewClass)
{
    // A hidden thumbnail or one of another view class needs no work. The class is compared by name
    // through inherits, so views derived from it count too, and the refresh is deferred instead of
    // running inside the sender's signal.
    const QWidget* shown = ThumbnailButton()->isVisible() ? ThumbnailButton()->SourceView() : nullptr;
    if (shown && shown->inherits(viewClass))
        TSingleShotTimer::CallLater(this, "_RefreshThumbnail", kDelay0ms);
}

void TSonarixBackstageView::_RefreshWaveThumbnail()
{
    RefreshThumbnailOf("TWaveView");
}

void TSonarixBackstageView::_RefreshMontageThumbnail()
{
    RefreshThumbnailOf("TMontageView");
}

void TSonarixBackstageView::CreatePages()
{
    qsizetype count = 0;
    const TBackstagePageRow* rows = BackstagePageRows(&count);
    // A separator goes in wherever the group differs from that of the row before. Groups 0, 0, 1
    // give one before the first row and one before the third. Rows of one group must therefore be
    // adjacent in the table, or the group is split.
    int group = -1;
    for (qsizetype i = 0; i < count; ++i) {
        const TBackstagePageRow& row = rows[i];
        if (row.group != group)
            AddSeparatorAction(Navigator().Menu());
        group = row.group;
        TBackstagePage* page = row.create(this);
        // The number is used directly as an index, so the table's numbers must lie from 0 to
        // kPageCount - 1; a repeated number would replace the earlier page here.
        m_pages[row.number] = page;
        QAction* entry = addPage(page, row.look);
        // The entries kept here can be reached later without searching the navigator;
        // _EnableSaveAllAction uses the one for Save All.
        switch (row.number) {
        case kPageInfo: m_infoEntry = entry; break;
        case kPageSaveAs: m_saveAsEntry = entry; break;
        case kPageSaveAll:
            m_saveAllEntry = entry;
            if (TDocManager* manager = TDocManager::GetInstance())
                connect(manager, &TDocManager::signalDocumentUpdatedChangeStatus, this,
                        &TSonarixBackstageView::_EnableSaveAllAction);
            break;
        case kPageExport: m_exportEntry = entry; break;
        default: break;
        }
    }
}

TBackstagePage* TSonarixBackstageView::Page(int number) const
{
    // Gives null both for a number out of range and for a page the table does not contain; callers
    // that must tell the two apart test the range themselves, as ShowBackstage does.
    return number >= 0 && number < kPageCount ? m_pages[number] : nullptr;
}

QByteArray TSonarixBackstageView::GetDocKindKey(int pageType)
{
    for (const TPageType& row : kPageTypes)
        if (row.pageType == pageType)
            return row.key;
    return {};
}

int TSonarixBackstageView::GetDocKindOfFactory(unsigned kindFlags)
{
    // The flag is compared as a whole, not bit by bit. Rows with flag 0 are skipped, because
    // otherwise an argument of 0 would match "Render" and return 10 instead of 0.
    for (const TPageType& row : kPageTypes)
        if (row.kindFlag != 0 && row.kindFlag == kindFlags)
            return row.pageType;
    return 0;
}

bool TSonarixBackstageView::WantsThumbnail()
{
    return TBackstageView::WantsThumbnail() && m_useExplicitDocument != 1;
}

TDocument* TSonarixBackstageView::GetCurrentDocument()
{
    // There is no fallback to the active document: if the explicit object has been deleted or is
    // not a TDocument, the result is null.
    if (m_useExplicitDocument == 1)
        return qobject_cast<TDocument*>(m_explicitDocument.data());
    return TBackstageView::GetCurrentDocument();
}

void TSonarixBackstageView::SetExplicitDocument(QObject* document, int use)
{
    // Only the value 1 switches the view over; with any other value the object is stored but the
    // active document stays in charge.
    m_useExplicitDocument = use;
    m_explicitDocument = document;
}

void TSonarixBackstageView::WriteState(TTaggedOutputStream& stream, const char* node, int flags)
{
    const auto chunk = stream.Chunk(node);
    TBackstageView::WriteState(stream, "bas", flags);
    // A live browser knows the current layout and takes precedence; otherwise the layout last read
    // is written back unchanged. The names "bas" and "dsb" must match those in ReadState.
    const TFileBrowser* browser = TFileBrowser::GetSharedBrowser(false);
    const QByteArray browserState = browser ? browser->SaveLayoutState() : BackstageFileBrowserState();
    if (!browserState.isEmpty())
        stream.WriteBytes(browserState, "dsb");
}

bool TSonarixBackstageView::ReadState(TTaggedInputStream& stream, const char* node, int flags)
{
    if (!stream.EnterChunk(node))
        return false;
    TBackstageView::ReadState(stream, "bas", flags);
    QByteArray& browserState = BackstageFileBrowserState();
    // WriteState leaves "dsb" out when the layout is empty, so an older layout is dropped here
    // before the field is read.
    browserState.clear();
    stream.Field(browserState, "dsb");
    stream.LeaveChunk();
    return true;
}

void TSonarixBackstageView::ShowBackstage(int page, int pageType, int subValue)
{
    TMainWorkspace* workspace = TMainWorkspace::Instance();
    const TGeneralPreferences& preferences = GeneralPreferences();
    // These two diversions apply only with a workspace to carry them out; without one the request
    // goes on to the backstage page.
    if (page == kPageSaveAs && preferences.useSaveDialogForShortcut && workspace) {
        workspace->ActSaveAs();
        return;
    }
    if (page == kPageOpen && preferences.useStandardOpenDialogForShortcut && workspace) {
        // Without a page type there is no kind to open, so the menu offers the choice. The request
        // ends here even if there is no menu.
        if (pageType == 0) {
            if (TMenu* menu = workspace->GetOpenFileMenu())
                PopupAtCursor(menu);
            return;
        }
        TDocManager* manager = TDocManager::GetInstance();
        const QByteArray key = GetDocKindKey(pageType);
        // When no factory is found, the code falls through to the Open page. A page type of 42,
        // for example, has an empty key and so no factory.
        if (TDocFactory* factory = manager && !key.isEmpty() ? manager->GetFactory(key) : nullptr) {
            SelectAndOpenFiles(manager, workspace, factory, QCoreApplication::translate("UI", "Open"), false, false, 1,
                               0, nullptr, nullptr, nullptr);
            return;
        }
    }
    // Page types 6 to 9 are the table's rows from "BasicAudioCd" to "Podcast". This branch returns
    // before _show(), so it selects the sub-page without opening the view itself.
    if (page == kPageNew && pageType >= 6 && pageType <= 9) {
        if (TBackstagePage* newPage = Page(kPageNew)) {
            SetCurrentPage(newPage, false);
            newPage->SelectSubPage(pageType, 0);
        }
        return;
    }
    TBackstagePage* target = Page(page);
    // A page that this program does not have is not shown; other numbers show the view as it was.
    if (!target && page >= 0 && page < kPageCount)
        return;
    _show();
    // Reached with null only for numbers outside the page range: -1 passes the test above, shows
    // the view and leaves its page alone.
    if (!target)
        return;
    SetCurrentPage(target, false);
    target->SelectSubPage(pageType, page == kPageOptions ? subValue : 0);
}

void TSonarixBackstageView::_EnableSaveAllAction(const TDocSessionId& changedDocSessionId)
{
    TDocManager* manager = TDocManager::GetInstance();
    TDocument* document = manager ? manager->GetDocument(changedDocSessionId) : nullptr;
    if (!document || !isVisible() || !m_saveAllEntry)
        return;
    // One modified document is enough to enable the entry. If this one is unmodified, others may
    // still need saving, so the page is asked; without a page the entry is disabled.
    bool enabled = document->IsModified();
    if (!enabled)
        if (TBackstagePage* page = Page(kPageSaveAll))
            enabled = page->IsEnabledFor(nullptr);
    if (m_saveAllEntry->isEnabled() != enabled)
        m_saveAllEntry->setEnabled(enabled);
}

void TSonarixBackstageView::showEvent(QShowEvent* event)
{
    // Cleared before the base class handles the event, so that a document it fetches through
    // GetCurrentDocument is already the active one.
    m_useExplicitDocument = 0;
    m_explicitDocument.clear();
    TBackstageView::showEvent(event);
    // The file that the file browser focused last is described once the view is up.
    if (QPointer<QObject> browsed = LastFileBrowserObject())
        QTimer::singleShot(0, this, [browsed] {
            // The object may be destroyed before the timer fires; the captured QPointer is then
            // null and nothing is reported.
            if (browsed)
                NotifyMetaDataFileFocus(browsed, TMetaDataControl::kFileBrowserFile);
        });
}

int BackstagePageTypeOf(QObject* object)
{
    if (!object)
        return 0;
    // The property's tag is turned into a kind and the kind into a page type. A missing property,
    // an unknown manager or a kind without a row ends in 0. Skipping flag 0 matters here too,
    // since kind stays 0 when the lookup is not made.
    const QByteArray tag = object->property("_cm_BackstageSubPage").toByteArray();
    TDocManager* manager = TDocManager::GetInstance();
    const int kind = manager && !tag.isEmpty() ? manager->FindKindOfTag(tag) : 0;
    // The mapping is the view's; every instance answers alike.
    for (const TPageType& row : kPageTypes)
        if (row.kindFlag != 0 && row.kindFlag == unsigned(kind))
            return row.pageType;
    return 0;
}
