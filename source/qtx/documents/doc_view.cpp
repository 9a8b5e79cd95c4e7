/*
 * Ties a document window to its document from construction to deletion. The constructor takes a
 * counted reference, enters the view in the document's list and registers the client proxy; the
 * destructor undoes this, with the reference going last. The const tab queries forward to virtual
 * functions whose defaults ask the document. CloseView is the orderly way out: it informs the
 * document, deletes the attached widgets and then the view itself, so a caller must not use the
 * pointer afterwards. Show, hide and resize events keep the missing-file cover and the attached
 * widgets in step with the window.
 */
#include "qtx/documents/doc_view.h"

#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/run_modes.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/companion_file.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_memento.h"
#include "qtx/documents/document.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/tool/effects/blendable_widget.h"

#include <QDebug>
#include <QFile>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <deque>

TView_ClientOfDocumentsProxy::~TView_ClientOfDocumentsProxy() = default;

namespace {

TContentEntry ContentOf(const TDocument& document)
{
    TContentEntry entry;
    entry.id.tags.insert(QByteArray());
    // The key is the 16 bytes of the document's id, so two views of one document carry the same
    // key.
    entry.id.key = document.GetId().toRfc4122();
    return entry;
}

} // namespace

TDocView::TDocView(QWidget* parent, TDocument* document)
    : QWidget(parent), TAbstractTabPanel(this, ContentOf(*document), kPanelFeatures), m_clientProxy(this)
{
    m_document = document;
    document->AddView(this);
    document->SetSaveQuestion(true);
    document->SetWorkspaceMark(false);
    document->AddClient(&m_clientProxy);
    if (!document->IsFilePresent())
        BuildMissingFileCover();
    // Untitled documents have no file to go back to and stay out of the history. Several file
    // names become one entry, joined with "|".
    if (!document->IsUntitled())
        if (TDocManager* manager = document->GetManager()) {
            const QByteArray kind = document->GetFactory() ? document->GetFactory()->GetKindName() : QByteArray();
            manager->GetHistorian().notifyViewedFile(TWString(JoinFileNames(document->GetFileNames(), "|")), kind);
        }
}

TDocView::~TDocView()
{
    // The proxy lets go of the documents before the last reference is dropped, so that the release rule decides.
    const QVector<TDocument*> documents = m_clientProxy.GetDocuments();
    // The loop runs over a copy, because RemoveClient makes the proxy take the document out of its
    // own list. The view's own document survives the loop, as m_document still counts as a
    // reference.
    for (TDocument* document : documents)
        document->RemoveClient(&m_clientProxy, false);
    m_attachedWidgets.clear();
    // After CloseView the view has already left the list and this finds nothing to remove; it
    // matters when the view is deleted by other means, such as by its parent widget.
    if (TDocument* document = m_document.get())
        document->RemoveView(this);
}

void TDocView::BuildMissingFileCover()
{
    auto* cover = new TShadowWidget(this, QColor(255, 0, 0), 0.1);
    cover->SetBlendOpacity(0.1);
    cover->resize(size());
    auto* layout = new QGridLayout(cover);
    auto* label = new QLabel(tr("The file cannot be found"), cover);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::All, QPalette::Window, Qt::white);
    label->setPalette(palette);
    label->setFont(TAutoSetting_Fonts::GetFont(EFontId::Default, EFontVariant::Bold));
    label->setFrameShape(QFrame::StyledPanel);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(15, 15, 15, 15);
    // Expanding spacers above, left, right and below push the label into the middle of the cover
    // at whatever size resizeEvent gives it.
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    layout->addWidget(label, 1, 1, 1, 2);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 3);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 2);
    m_missingFileCover = cover;
    m_missingFileLabel = label;
}

QString TDocView::Caption(int) const
{
    // The panel interface asks through const functions, while the overridable getters are not
    // const; the cast bridges the two, so an override of GetTabTitle also changes the caption.
    return const_cast<TDocView*>(this)->GetTabTitle();
}

QString TDocView::ToolTip() const
{
    return const_cast<TDocView*>(this)->GetTabToolTip();
}

QIcon TDocView::Icon() const
{
    return const_cast<TDocView*>(this)->GetTabIcon();
}

int TDocView::GetTabState() const
{
    return const_cast<TDocView*>(this)->GetTabMarker(false);
}

QWidget* TDocView::GetMissingFileCover() const
{
    return m_missingFileCover;
}

void TDocView::AttachWidget(qint64 key, QWidget* widget)
{
    // The entries stay sorted by key, which this binary search relies on. With keys 3 and 9
    // present, key 5 is inserted between them, while key 9 has its pointer replaced and the
    // earlier widget is left alive.
    const auto at = std::lower_bound(m_attachedWidgets.begin(), m_attachedWidgets.end(), key,
                                     [](const TAttachedWidget& entry, qint64 k) { return entry.key < k; });
    if (at != m_attachedWidgets.end() && at->key == key)
        at->widget = widget;
    else
        m_attachedWidgets.insert(at, {key, widget});
}

void TDocView::CloseView()
{
    // The entries are weak pointers: a widget that was destroyed earlier reads as null, and
    // deleting null does nothing.
    for (const TAttachedWidget& entry : m_attachedWidgets)
        delete entry.widget.data();
    PrepareClose();
    // This local reference keeps the document alive through the deletion of the view, whose own
    // reference goes with it.
    TRef<TDocument> document = m_document;
    document->OnViewClosing(this);
    // The view has to leave the list before the check below, or the last view would still count
    // itself and the closing steps for the document would not run.
    document->RemoveView(this);
    document->UpdateClientViews(false);
    if (document->GetViews().isEmpty()) {
        document->RememberClosedFile();
        document->OnLastViewClosed();
    }
    // No member may be touched from here on. The destructor also ends the client registration, so
    // that the local reference may be the last thing keeping the document.
    delete this;
    // Dropping the last reference here destroys the document.
}

QString TDocView::GetTabTitle()
{
    // The application decides by the kind's name whether the title keeps the file extension.
    // Without an application or a factory the bit stays out.
    const bool extensions = TGuiApplication::GetInstance() && m_document->GetFactory() &&
                            TGuiApplication::GetInstance()->TestDocumentKind(m_document->GetFactory()->GetKindName());
    return m_document->GetDisplayName(0x24 | (extensions ? TDocument::kKeepExtension : 0));
}

QString TDocView::GetTabToolTip()
{
    QString longTitle;
    m_document->ComposeTitles(nullptr, nullptr, &longTitle, nullptr, 0);
    return longTitle;
}

QIcon TDocView::GetTabIcon()
{
    return m_document->GetIcon();
}

void* TDocView::ExtensionHookPointer()
{
    return nullptr;
}

bool TDocView::ExtensionHookFlag()
{
    return true;
}

int TDocView::GetTabMarker(bool noModifiedMark)
{
    return m_document->GetTabStatus(0, noModifiedMark);
}

void TDocView::SaveCompanionFile()
{
    TDocument* document = m_document.get();
    auto* application = TGuiApplication::GetInstance();
    // A companion file needs a user interface, a saved document with a name, a factory to derive
    // the companion's name from, and the application's consent for this view. If one is missing,
    // nothing happens and no message appears.
    if (!document || !RunsWithUserInterface() || !document->HasFileNames() || document->IsUntitled() ||
        !document->GetFactory() || !application || !application->AcceptsViewRequest(*this))
        return;
    const TFileName name = GetCompanionFileName(*document->GetFactory(), document->GetFileNameAt(0));
    if (name.IsEmpty())
        return;
    TFileName target;
    std::shared_ptr<TDocMemento> memento;
    QByteArray root;
    // Failures up to the finished memento are shown to the user and end the save. Failures while
    // writing, further down, go to the log alone, so closing or saving is not held up by a message
    // box.
    try {
        TFileNameList entries;
        entries.SetFromText(name);
        if (entries.IsEmpty())
            return;
        target = entries.ToVector().first();
        if (!TFile::CreateFolder(target.GetParent(), false))
            return;
        memento = document->SaveState();
        // The root name carries the kind: a kind named "Abc" gives "MementoAbc".
        root = "Memento" + document->GetFactory()->GetKindName();
    } catch (...) {
        ShowWarningMessage(QFile::tr("Unknown error while saving companion file."));
        return;
    }
    // The default TDocument::SaveState returns null, so a kind that does not override it gets no
    // companion file.
    if (!memento)
        return;
    try {
        TFile::CreateFolder(target.GetParent(), true);
        TTaggedOutputStream stream(ETaggedEncoding::Binary, root.constData());
        memento->WriteTo(stream, "sta");
        if (!stream.saveAs(target))
            qWarning().noquote() << "Can't stream to file" << target.ToQString();
    } catch (...) {
        qWarning().noquote() << "Can't stream to file" << target.ToQString();
    }
}

void TDocView::SetViewEnabled(bool enabled)
{
    setEnabled(enabled);
}

QStatusBar* TDocView::GetStatusBar()
{
    return nullptr;
}

std::shared_ptr<void> TDocView::ExtensionHookValue()
{
    return {};
}

void TDocView::RevealInTabGroup(bool)
{
    // TODO(qtx): select the document in the project's window unless keepProjectSelection is set.
    if (m_group)
        if (const int at = m_group->tg_indexOf(this); at >= 0)
            m_group->tg_setCurrentIndex(at);
}

int TDocView::UpdateTaskProgress(void*, quint32 flags)
{
    // The bit 0x20 is tested before 0x20000, so 0x20020 gives 2, and flags with neither bit, such
    // as 1, give 3. TDocument::QueryViewState computes the same value and takes an equal answer as
    // "nothing special"; the two expressions have to change together.
    return flags == 0 ? 0 : (flags & 0x20) ? 2 : (flags & 0x20000) ? 1 : 3;
}

QPixmap TDocView::GrabThumbnail()
{
    // A width and height of -1 make Qt grab the whole widget.
    return grab(QRect(0, 0, -1, -1));
}

void TDocView::ExtensionHookAction() {}
void TDocView::OnScaleFactor(double) {}
void TDocView::OnActivated(bool) {}

bool TDocView::HandleViewNotification(int code, void*)
{
    if (code == 0)
        update();
    return true;
}

void TDocView::PrepareClose() {}
void TDocView::OnActivityChanged(bool, int) {}

int TDocView::QueryViewState(int, int flags)
{
    return UpdateTaskProgress(nullptr, static_cast<quint32>(flags));
}

void TDocView::ActivateView(bool)
{
    // The tab comes forward before the application is told of the new active view. A view outside
    // a tab group skips the first step and is still activated.
    if (m_group)
        if (const int at = m_group->tg_indexOf(this); at >= 0)
            m_group->tg_setCurrentIndex(at);
    if (auto* application = TGuiApplication::GetInstance())
        application->DefineActiveView(this);
}

void TDocView::RefreshTitle()
{
    setWindowTitle(GetTabTitle());
}

void TDocView::_SetFocusOnDefaultChildWidget()
{
    // Focus that is already on the view or somewhere inside it is left alone, so activating the
    // window again does not move the user's cursor.
    for (QWidget* focus = QApplication::focusWidget(); focus; focus = focus->parentWidget())
        if (focus == this)
            return;
    if (m_defaultFocusWidget) {
        m_defaultFocusWidget->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* child : findChildren<QWidget*>()) {
        // The presence of the property counts, not its value: a child that has it set to false is
        // chosen too.
        if (child->property("_cm_DefaultFocus").isValid()) {
            child->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // The last resort searches level by level, so a focusable direct child wins over one nested
    // deeper, even if the nested one's parent comes earlier. When no child accepts focus, it stays
    // where it was.
    std::deque<QWidget*> level{this};
    while (!level.empty()) {
        QWidget* parent = level.front();
        level.pop_front();
        for (QObject* object : parent->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && child->focusPolicy() != Qt::NoFocus) {
                child->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        for (QObject* object : parent->children())
            if (auto* child = qobject_cast<QWidget*>(object))
                level.push_back(child);
    }
}

namespace {

/// A view that keeps no history answers its undo and redo commands as disabled, and runs nothing.
void RefuseCommand(const TActionRegistry* registry)
{
    if (!registry)
        return;
    const_cast<TActionRegistry*>(registry)->answered = true;
    // The registry has an action just when there is one to update; otherwise the call is marked as
    // answered and nothing else happens.
    if (TAction* action = registry->GetActionToUpdate())
        action->SetState(nullptr, nullptr, false, TAction::kKeepChecked);
}

} // namespace

void TDocView::_ActUndo(const TActionRegistry* registry)
{
    RefuseCommand(registry);
}

void TDocView::_ActRedo(const TActionRegistry* registry)
{
    RefuseCommand(registry);
}

void TDocView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Children created after the cover, for instance by a derived window's constructor, lie above
    // it; raising it at each show puts it back on top.
    if (m_missingFileCover)
        m_missingFileCover->raise();
    for (const TAttachedWidget& entry : m_attachedWidgets)
        if (entry.widget)
            entry.widget->show();
}

void TDocView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Attached widgets float, so they are hidden and shown here together with the view.
    for (const TAttachedWidget& entry : m_attachedWidgets)
        if (entry.widget)
            entry.widget->hide();
}

void TDocView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The cover is in no layout of the view and has to follow its size by hand.
    if (m_missingFileCover)
        m_missingFileCover->resize(size());
}
