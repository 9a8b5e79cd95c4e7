/*
 * Shows one page at a time in a scroll area, to the right of a navigator column and below a header
 * that names the current document. addPage creates a navigator entry for a page, and triggering it
 * runs SetCurrentPage, which swaps the page in and brings it up to date through
 * UpdatePageDocument. When the document changes, CurrentDocumentChanged informs the page if it is
 * enabled for that document, else has _EnsureEnabledPage look for another. HeaderHeight is shared
 * by page placement, painting and mouse handling, so they agree on where the header ends.
 */
#include "qtx/backstage/backstage_view.h"

#include "qtx/application/gui_application.h"
#include "qtx/backstage/backstage_page.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/documents/thumbnail_button.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/modern/style_elements.h"
#include "qtx/style/modern/style_options.h"
#include "qtx/style/texts/html_images.h"
#include "qtx/style/theme/theme_id.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/html/html_text.h"
#include "qtx/tool/window_activation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>

namespace {

bool IsNavigationKey(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left || key == Qt::Key_Up ||
           key == Qt::Key_Right || key == Qt::Key_Down;
}

} // namespace

TBackstageView::TBackstageView(QWidget* dockHost, QWidget* extendHost, QWidget* anchor)
    : QWidget(dockHost), m_anchor(anchor), m_dockHost(dockHost), m_extendHost(extendHost)
{
    // Qt no longer erases the background before paintEvent, so the view's surface is left to what
    // the style draws there.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("TBackstageView"));
    hide();
    setAttribute(Qt::WA_MacAlwaysShowToolWindow, false);

    m_navigator.Init(this, this);
    setVisible(false);
    setFont(TAutoSetting_Fonts::GetFont(EFontId::TitleBar));

    m_pageArea = new QScrollArea(this);
    m_pageArea->setWidgetResizable(true);
    m_pageArea->viewport()->setAutoFillBackground(false);
    m_pageArea->setFrameShape(QFrame::NoFrame);

    CreateTitleButtons();

    m_thumbnail = new TThumbnailButton(this);
    connect(m_thumbnail, &QAbstractButton::clicked, this, &TBackstageView::_Hide);
    m_thumbnail->setVisible(false);
}

TBackstageView::~TBackstageView() = default;

QToolButton* TBackstageView::AddTitleButton(const char* icon, const QString& toolTip, const QString& whatsThis)
{
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIcon(GetNamedIcon(QString::fromLatin1(icon)));
    // A click on a title button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    if (!whatsThis.isEmpty())
        button->setWhatsThis(whatsThis);
    return button;
}

void TBackstageView::CreateTitleButtons()
{
    m_whatsThisButton = AddTitleButton("whats_this 16", {}, {});
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        connect(m_whatsThisButton, &QToolButton::clicked, application, &TGuiApplication::_EnterWhatsThis);
    m_whatsThisButton->hide();
    m_helpButton = AddTitleButton("help 16", {}, {});
    connect(m_helpButton, &QToolButton::clicked, this, [this] { ShowHelp(); });
    m_helpButton->hide();
    m_closeButton = AddTitleButton("cancel 16", tr("Hide Window"), {});
    connect(m_closeButton, &QToolButton::clicked, this, &QWidget::close);
    m_extendButton =
        AddTitleButton("maximize 16", tr("Extend / Restore Window"), tr("Cycles through different dimensions."));
    connect(m_extendButton, &QToolButton::clicked, this, &TBackstageView::_Expand);
    m_floatButton =
        AddTitleButton("float 16", tr("Float / Dock Window"), tr("The file view can float in a separate window."));
    connect(m_floatButton, &QToolButton::clicked, this, &TBackstageView::_ToggleFloat);
}

QByteArray TBackstageView::GetDocKindKey(int)
{
    // An empty key makes TBackstagePage::SelectSubPage return without touching the navigator.
    return {};
}

int TBackstageView::GetDocKindOfFactory(unsigned)
{
    return 0;
}

bool TBackstageView::WantsThumbnail()
{
    return m_placement != kFloating;
}

TDocument* TBackstageView::GetCurrentDocument()
{
    const TGuiApplication* application = TGuiApplication::GetInstance();
    const TDocView* view = application ? application->GetActiveView() : nullptr;
    return view ? view->GetDocument() : nullptr;
}

TBackstagePage* TBackstageView::CurrentPage() const
{
    return m_currentPage.data();
}

QAction* TBackstageView::addPage(TBackstagePage* page, const TGroupSpec& spec)
{
    const QString title = page->windowTitle();
    QAction* entry = m_navigator.AddEntry(title.toUtf8(), page->Icon(), title, spec,
                                          [this, page](const QByteArray&) { SetCurrentPage(page, true); });
    m_pages.append(page);
    m_entries.insert(entry, page);
    page->hide();
    TMenu* menu = m_navigator.Menu();
    // The column grows with the widest entry and does not shrink: a hint of 180 against a minimum
    // of 150 gives 180, and m_navigatorWidth becomes 196.
    const int width = std::max(menu->sizeHint().width(), menu->minimumWidth());
    menu->setMinimumWidth(width);
    m_navigatorWidth = width + 16;
    return entry;
}

void TBackstageView::SetCurrentPage(TBackstagePage* page, bool restoreSubPage)
{
    if (!page || page == m_currentPage)
        return;
    // Has to run while m_currentPage still names the old page.
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        if (it.value() == m_currentPage.data())
            it.key()->setChecked(false);
    for (TBackstagePage* other : std::as_const(m_pages))
        other->hide();
    m_currentPage = page;
    // setWidget deletes the widget that the scroll area still holds, so the old page is taken out
    // first and becomes a child of the view again.
    if (QWidget* previous = m_pageArea->takeWidget())
        previous->setParent(this);
    m_pageArea->setWidget(page);
    page->show();
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        if (it.value() == page)
            it.key()->setChecked(true);
    PlacePageArea();
    if (restoreSubPage) {
        TDocument* document = GetCurrentDocument();
        const unsigned kind = document && document->GetFactory() ? unsigned(document->GetFactory()->GetKindId()) : 0;
        page->RestoreSubPage(kind);
    }
    // Comes after RestoreSubPage, so the sub-page is chosen before DocKindChanged and SetDocument
    // run.
    UpdatePageDocument(GetCurrentDocument());
    update();
}

void TBackstageView::PlacePageArea()
{
    if (!m_currentPage || m_pageArea->widget() != m_currentPage)
        return;
    QRect area(QPoint(m_navigatorWidth, HeaderHeight()), rect().bottomRight());
    const QSize minimum = m_pageArea->minimumSize();
    // A view of 800 by 600 with 196 and 80 taken off leaves 604 by 520. If the scroll area's
    // minimum is larger, it wins and the area runs past the view's edge.
    area.setWidth(std::max(area.width(), minimum.width()));
    area.setHeight(std::max(area.height(), minimum.height()));
    m_pageArea->setGeometry(area);
}

void TBackstageView::Close()
{
    // A view that is a window of its own is not hidden here, but its pages hear of the closing all
    // the same.
    if (!isWindow())
        hide();
    for (TBackstagePage* page : std::as_const(m_pages))
        page->BackstageClosed();
}

void TBackstageView::_Hide()
{
    Close();
}

void TBackstageView::UpdatePageDocument(TDocument* document)
{
    if (!m_currentPage)
        return;
    TBackstagePage* page = m_currentPage;
    TDocFactory* factory = document ? document->GetFactory() : nullptr;
    const int kind = factory ? factory->GetKindId() : 0;
    // The stored kind starts at 0, which is also the kind without a document; HasStoredKind lets
    // the first call through, so that DocKindChanged(0) still arrives.
    if (!page->HasStoredKind() || page->StoredKind() != kind) {
        // Stored before the callback, so a callback that leads back here does not start a second
        // round.
        page->StoreKind(kind);
        page->DocKindChanged(kind);
    }
    if (page->Document() != document) {
        page->SetCurrentDocument(document);
        page->SetDocument(document);
    }
}

void TBackstageView::CurrentDocumentChanged(TDocument* document)
{
    // The slots are passed by name, so renaming _SetupThumbnail or _EnsureEnabledPage means
    // changing these strings as well.
    TSingleShotTimer::CallLater(this, "_SetupThumbnail", kDelay0ms);
    update(QRect(0, 0, width(), HeaderHeight()));
    if (m_currentPage && m_currentPage->IsEnabledFor(document))
        UpdatePageDocument(document);
    else
        TSingleShotTimer::CallLater(this, "_EnsureEnabledPage", kDelay0ms);
}

bool TBackstageView::CurrentPageEnabled()
{
    return m_currentPage && m_currentPage->IsEnabledFor(GetCurrentDocument());
}

void TBackstageView::_EnsureEnabledPage()
{
    TDocument* document = GetCurrentDocument();
    // Tested again because the document may have changed since the call was queued.
    if (m_currentPage && m_currentPage->IsEnabledFor(document))
        return;
    // The first match in the order of addPage wins; without one the current page stays.
    for (TBackstagePage* page : std::as_const(m_pages))
        if (page->IsEnabledFor(document)) {
            SetCurrentPage(page, true);
            return;
        }
}

int TBackstageView::HeaderHeight()
{
    int height = m_closeButton->sizeHint().height() + 8;
    if (CurrentPageEnabled()) {
        QTextDocument text;
        text.setDefaultFont(font());
        text.setHtml(BuildCurrentFileText(GetCurrentDocument()));
        // The ideal width keeps the text from wrapping, so its height does not depend on the width
        // of the view.
        text.setTextWidth(text.idealWidth());
        height = std::max(height, int(text.size().height()));
    }
    // isVisible() is false for a child of a hidden view, so the picture is tested as well. With a
    // text height of 58, a button hint of 60 gives max(58, 70) = 70; without a thumbnail the same
    // text gets 80.
    if (m_thumbnail->isVisible() || !m_thumbnail->Thumbnail().isNull())
        return std::max(height, m_thumbnail->sizeHint().height() + 10);
    return std::max(height, 80);
}

QString TBackstageView::BuildCurrentFileText(TDocument* document)
{
    if (!document)
        return {};
    const QString title = document->GetDisplayName(TDocument::kKeepExtension);
    QString additional;
    if (document->HasFileNames())
        additional = document->GetFolder().GetDisplayName();
    // Null characters separate the parts, so that "ab" with "c" and "a" with "bc" give different
    // keys. The theme id makes the text be built anew after a change of theme.
    const QString key = title + QChar(0) + additional + QChar(0) + QString::number(GetCurrentThemeId());
    if (key == m_headerKey)
        return m_headerText;
    QString text = QStringLiteral("<span style=\"font-size:15pt;\"><b>%1</b></span>").arg(tr("CURRENT FILE"));
    text += QStringLiteral("<br>");
    if (TDocFactory* factory = document->GetFactory())
        text += HtmlPixmapTag(factory->GetIcon(this).pixmap(16, 16));
    text += QStringLiteral("<span style=\"font-size:11pt;\"><b>%1</b></span>").arg(MakeBoldHtml(title.toHtmlEscaped()));
    if (!additional.isEmpty())
        text += QStringLiteral(" (") + additional.toHtmlEscaped() + QStringLiteral(")");
    m_headerKey = key;
    m_headerText = text;
    return text;
}

void TBackstageView::ShowHelp()
{
    if (!m_currentPage)
        return;
    QString topic = m_currentPage->GetHelpTopic();
    if (topic.isEmpty())
        topic = QStringLiteral("backstage_view");
    // TODO(qtx): hand the topic to the application's help assistant once there is one.
    Q_UNUSED(topic);
}

void TBackstageView::_Toggle()
{
    // A floating window is simply hidden, while a docked view goes through Close, which also tells
    // the pages.
    if (m_placement == kFloating && isWindow()) {
        if (isVisible())
            hide();
        else
            BringToFront();
        return;
    }
    if (m_placement != kFloating && isVisible()) {
        Close();
        return;
    }
    _show();
}

void TBackstageView::_show()
{
    if (m_placement == kFloating && isVisible()) {
        BringToFront();
        return;
    }
    ensurePolished();
    SetPlacement(m_placement, true);
    show();
}

void TBackstageView::BringToFront()
{
    ActivateWindowOf(window(), true);
}

void TBackstageView::_RefreshThumbnail()
{
    if (!isVisible())
        return;
    m_thumbnail->ClearThumbnail();
    RefreshThumbnail();
    UpdateBackstageLayout();
    m_thumbnail->repaint();
}

void TBackstageView::_SetupThumbnail()
{
    RefreshThumbnail();
    UpdateBackstageLayout();
}

void TBackstageView::RefreshThumbnail()
{
    if (WantsThumbnail())
        m_thumbnail->UpdateThumbnail();
    else
        m_thumbnail->ClearThumbnail();
    // A null picture hides the button. HeaderHeight looks at both, so callers lay out the view
    // afterwards.
    m_thumbnail->setVisible(!m_thumbnail->Thumbnail().isNull());
}

bool TBackstageView::IsShownDocked() const
{
    return isVisible() && !isWindow();
}

bool TBackstageView::event(QEvent* event)
{
    // Accepting the override makes Qt deliver the key as a normal key press rather than to a
    // shortcut that uses Tab or an arrow.
    if (event->type() == QEvent::ShortcutOverride && IsNavigationKey(static_cast<QKeyEvent*>(event)->key())) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void TBackstageView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        Close();
        return;
    }
    // Arrow keys that no child has used end here instead of travelling on to the parent widget;
    // Backtab goes on to the default handling.
    if (IsNavigationKey(event->key()) && event->key() != Qt::Key_Backtab) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TBackstageView::mouseReleaseEvent(QMouseEvent* event)
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    const bool popupAtPress = application && application->Input().popupAtPress;
    // The edge counts as header: at a height of 80, a release at 80.4 rounds to 80 and closes, one
    // at 80.6 does not.
    if (event->button() == Qt::LeftButton && qRound(event->localPos().y()) <= HeaderHeight() && !popupAtPress) {
        Close();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

bool TBackstageView::eventFilter(QObject* watched, QEvent* event)
{
    // Lets the view follow its parent, provided that it is installed as an event filter there; the
    // event itself is passed on.
    if (isVisible() && watched == parent() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        UpdateBackstageLayout();
    return QWidget::eventFilter(watched, event);
}

void TBackstageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A docked view is laid out from eventFilter when its parent changes, a floating one on its
    // own resize.
    if (m_placement == kFloating)
        UpdateBackstageLayout();
}

void TBackstageView::paintEvent(QPaintEvent* event)
{
    if (!m_currentPage)
        return;
    QPainter painter(this);
    painter.setClipRect(event->rect());
    TBackstageStyleOption option;
    option.initFrom(this);
    const bool enabled = CurrentPageEnabled();
    const QWidget* pageMenu = m_currentPage->Navigator().Menu();
    option.firstColumnRight = m_navigatorWidth;
    option.pageColumnRight = pageMenu && pageMenu->isVisible() ? pageMenu->geometry().right() : 0;
    option.headerHeight = enabled ? HeaderHeight() : 0;
    option.textIndent = m_thumbnail->isVisible() ? 174 : 14;
    option.placement = m_placement;
    // A page that is enabled without a document gets an empty text, since BuildCurrentFileText
    // returns one for null.
    option.pathText = enabled ? BuildCurrentFileText(GetCurrentDocument()) : QString();
    style()->drawPrimitive(PE_BackstagePanel, &option, &painter, this);
}
