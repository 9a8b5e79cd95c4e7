// The backstage view's placement over the main window or as a window of its own, its layout, its showing and
// hiding, and its saved state.

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/backstage/backstage_page.h"
#include "qtx/backstage/backstage_view.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/document.h"
#include "qtx/documents/thumbnail_button.h"
#include "qtx/menus/menu.h"
#include "qtx/ribbon/ribbon.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/windows/doc_workspace.h"
#include "qtx/windows/window_manager.h"

#include <QApplication>
#include <QDataStream>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kFloatingInset = 50;

// The first floating placement: inside the current geometry, and inside the screen's available area.
QRect FirstFloatingGeometry(const QRect& current, const QRect& available)
{
    // With current at x -200 and 1000 wide on a screen starting at 0, the inset gives -150 to 749;
    // moving the left edge then gives 50 to 949.
    QRect r = current.adjusted(kFloatingInset, kFloatingInset, -kFloatingInset, -kFloatingInset);
    if (r.left() < available.left())
        r.moveLeft(available.left() + kFloatingInset);
    if (r.top() < available.top())
        r.moveTop(available.top() + kFloatingInset);
    // The right and bottom edges are checked after the moves, because a move keeps the size and
    // can push the far edge off the screen. These two trim the size instead of moving.
    if (r.right() > available.right())
        r.setRight(available.right() - kFloatingInset);
    if (r.bottom() > available.bottom())
        r.setBottom(available.bottom() - kFloatingInset);
    return r;
}

} // namespace

// Only a visible, unfolded ribbon needs room above the inset view. A destroyed anchor or one of
// another class fails the cast and counts as 0.
int TBackstageView::AnchorOffset() const
{
    const auto* ribbon = qobject_cast<const TRibbon*>(m_anchor.data());
    if (!ribbon || !ribbon->isVisible() || ribbon->IsFolded())
        return 0;
    return ribbon->GetHeaderHeight();
}

QRect TBackstageView::DockedGeometry(int mode) const
{
    QWidget* host = mode == kDockedExtended ? m_extendHost.data() : m_dockHost.data();
    // The hosts are guarded pointers, so a destroyed host reads as null here and the view stays
    // where it is.
    if (!host)
        return geometry();
    const QRect contents = host->contentsRect();
    // A host area of 1000 by 700 with a ribbon header of 30 gives a view at 5, 30 that is 990 wide
    // and 666 high.
    if (mode == kDockedInset)
        return contents.adjusted(5, AnchorOffset(), -5, -4);
    return contents;
}

// Docks the view in the given mode, or hands over to PlaceFloating, where force has no effect. For
// a docked view, force repeats the whole placement even when the mode is unchanged.
void TBackstageView::SetPlacement(int mode, bool force)
{
    if (mode == kFloating) {
        PlaceFloating();
        return;
    }
    // The floating geometry has to be saved before setParent turns the window back into a child,
    // so that the next float can return to it.
    if (m_placement == kFloating)
        m_floatingGeometry = saveGeometry();
    else if (mode == m_placement && !force)
        return;
    // Set before any re-parenting: setParent hides a visible view, and hideEvent decides by this
    // value whether to store a floating geometry.
    m_placement = mode;
    m_extendButton->setIcon(GetNamedIcon(QStringLiteral("maximize 16")));
    QWidget* host = mode == kDockedExtended ? m_extendHost.data() : m_dockHost.data();
    // Inset and full share a host, so switching between them re-parents nothing. The second branch
    // covers a floating window whose parent already is the host: only its window flag has to go.
    if (host && parentWidget() != host)
        setParent(host, Qt::Widget);
    else if (isWindow())
        setParent(parentWidget(), Qt::Widget);
    RefreshThumbnail();
    UpdateBackstageLayout();
    // setParent leaves the view hidden, so it must be shown explicitly. The layout pass before
    // gives it its docked geometry before it appears; the one after follows the page changes made
    // in showEvent.
    setVisible(true);
    UpdateBackstageLayout();
    m_extendButton->setEnabled(true);
    activateWindow();
    setFocus();
}

// Turns the view into a tool window of the main window. A floating view that is already on screen
// is only raised, so its position stays untouched.
void TBackstageView::PlaceFloating()
{
    if (isWindow() && isVisible()) {
        BringToFront();
        return;
    }
    // Taken in screen coordinates while the view still has its docked parent, since a child's
    // geometry is relative to that parent.
    const QRect current = geometry().translated(parentWidget() ? parentWidget()->mapToGlobal(QPoint()) : QPoint());
    // Must come before setParent and the layout call: hideEvent then sees a floating view that is
    // no window yet and stores nothing, and UpdateBackstageLayout leaves the geometry alone.
    m_placement = kFloating;
    QWidget* top = m_extendHost ? m_extendHost->window() : window();
    setParent(top, Qt::Tool);
    RefreshThumbnail();
    UpdateBackstageLayout();
    // An empty or unreadable saved geometry falls back to a rectangle derived from the last docked
    // one.
    if (m_floatingGeometry.isEmpty() || !restoreGeometry(m_floatingGeometry)) {
        const QScreen* screen = top ? top->screen() : QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : current;
        setGeometry(FirstFloatingGeometry(current, available));
    }
    // restoreGeometry can bring back a maximized state. It is cleared and set again by
    // showMaximized, which also shows the window.
    if (isMaximized()) {
        setWindowState(Qt::WindowNoState);
        showMaximized();
    } else {
        setVisible(true);
    }
    UpdateBackstageLayout();
    // _Expand has no case for a floating view, so its button is disabled until SetPlacement docks
    // the view again.
    m_extendButton->setEnabled(false);
    activateWindow();
    setFocus();
}

// Steps through the docked sizes in a ring: inset, full, extended, inset. Holding Ctrl in full
// goes straight back to inset. Each step records the mode it leaves in m_returnMode, which
// _ToggleFloat reads when it docks the view.
void TBackstageView::_Expand()
{
    switch (m_placement) {
    case kDockedInset:
        m_returnMode = kDockedInset;
        SetPlacement(kDockedFull, false);
        break;
    case kDockedFull:
        m_returnMode = kDockedFull;
        SetPlacement(QApplication::keyboardModifiers() & Qt::ControlModifier ? kDockedInset : kDockedExtended, false);
        break;
    case kDockedExtended:
        m_returnMode = kDockedExtended;
        SetPlacement(kDockedInset, false);
        break;
    default: break;
    }
}

void TBackstageView::_ToggleFloat()
{
    if (m_placement != kFloating)
        SetPlacement(kFloating, false);
    else
        SetPlacement(m_returnMode == kDockedFull || m_returnMode == kDockedExtended ? m_returnMode : kDockedInset,
                     false);
}

// Safe to call repeatedly: positions are computed afresh from the current size. The docked
// geometry is applied first because the title buttons are placed from width().
void TBackstageView::UpdateBackstageLayout()
{
    m_thumbnail->move(10, 5);
    if (m_placement != kFloating) {
        setGeometry(DockedGeometry(m_placement));
        raise();
    }
    const int top = 4;
    m_closeButton->resize(m_closeButton->sizeHint());
    m_extendButton->resize(m_extendButton->sizeHint());
    m_floatButton->resize(m_floatButton->sizeHint());
    m_helpButton->resize(m_helpButton->sizeHint());
    m_whatsThisButton->resize(m_whatsThisButton->sizeHint());
    // The buttons are placed from right to left, each from the x of the one before. At a width of
    // 800 with buttons 24 wide, the positions are 771, 743, 715, 671 and 643.
    m_closeButton->move(width() - m_closeButton->width() - 5, top);
    m_extendButton->move(m_closeButton->x() - 4 - m_extendButton->width(), top);
    m_floatButton->move(m_extendButton->x() - 4 - m_floatButton->width(), top);
    m_helpButton->move(m_floatButton->x() - 20 - m_helpButton->width(), top);
    m_whatsThisButton->move(m_helpButton->x() - 4 - m_whatsThisButton->width(), top);
    TMenu* menu = m_navigator.Menu();
    menu->move(12, HeaderHeight() + 9);
    // The minimum width counts because TNavigatorMenu raises it as entries are triggered, which
    // keeps the column from shrinking when sub-entries go.
    menu->resize(std::max(menu->minimumWidth(), menu->sizeHint().width()), menu->sizeHint().height());
    menu->show();
    // bottomRight() is the last pixel inside the rectangle, hence the 1: a menu at x 12 that is
    // 200 wide ends at 211 and needs a view 212 wide.
    setMinimumSize(menu->geometry().bottomRight().x() + 1, menu->geometry().bottomRight().y() + 1);
    PlacePageArea();
}

// Notes the tab group that is active while the view opens, so that LeaveBackstageGroup can
// activate it again. A dock host that is no edit area stores null.
void TBackstageView::EnterBackstageGroup()
{
    TWindowManager* manager = TWindowManager::Instance();
    if (!manager)
        return;
    auto* editArea = dynamic_cast<TAbstractEditArea*>(m_dockHost.data());
    manager->SetBackstageGroup(editArea ? editArea->GetActiveTabGroup() : nullptr);
}

void TBackstageView::LeaveBackstageGroup()
{
    TWindowManager* manager = TWindowManager::Instance();
    if (!manager)
        return;
    // The stored group is activated before it is cleared. With none stored, the edit area keeps
    // its active group.
    if (TFileTabGroup* group = manager->BackstageGroup())
        if (auto* editArea = dynamic_cast<TAbstractEditArea*>(m_dockHost.data()))
            editArea->SetActiveTabGroup(group, false);
    manager->SetBackstageGroup(nullptr);
}

void TBackstageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    EnterBackstageGroup();
    // Runs before m_currentPage is read, because it may switch to another page.
    _EnsureEnabledPage();
    if (m_currentPage) {
        TDocument* document = GetCurrentDocument();
        TDocFactory* factory = document ? document->GetFactory() : nullptr;
        // Kind 0 stands for no document or a document without a factory.
        const int kind = factory ? factory->GetKindId() : 0;
        m_currentPage->RestoreSubPage(unsigned(kind));
        // The page hears of a kind only when it differs from the one it last stored, or when it
        // has stored none. Showing the view twice for the same kind therefore calls DocKindChanged
        // once.
        if (!m_currentPage->HasStoredKind() || m_currentPage->StoredKind() != kind) {
            m_currentPage->StoreKind(kind);
            m_currentPage->DocKindChanged(kind);
        }
        UpdatePageDocument(document);
    }
    if (m_placement != kFloating) {
        if (parentWidget())
            parentWidget()->installEventFilter(this);
        if (m_anchor) {
            // The anchor is asked to lay itself out again because the docked view now covers the
            // area below it. Posting defers this until the show has finished, and the event queue
            // owns the event.
            QApplication::postEvent(m_anchor, new QEvent(QEvent::LayoutRequest));
            m_anchor->update();
        }
    }
    setFocus();
}

void TBackstageView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_placement != kFloating) {
        if (parentWidget())
            parentWidget()->removeEventFilter(this);
        if (m_anchor) {
            QApplication::postEvent(m_anchor, new QEvent(QEvent::LayoutRequest));
            m_anchor->update();
        }
    } else if (isWindow()) {
        // Re-parenting into a window hides the view first; that geometry is not a floating one.
        m_floatingGeometry = saveGeometry();
    }
    LeaveBackstageGroup();
}

void TBackstageView::WriteState(TTaggedOutputStream& stream, const char* node, int)
{
    const auto chunk = stream.Chunk(node);
    stream.WriteInt32(m_placement, "pla");
    stream.WriteBool(isVisible(), "vis");
}

// Only sets the members. The widget is neither moved nor shown here; RestoreBackstageState does
// that from the values read.
bool TBackstageView::ReadState(TTaggedInputStream& stream, const char* node, int)
{
    if (!stream.EnterChunk(node))
        return false;
    m_placement = stream.ReadInt32(m_placement, "pla");
    m_wasVisible = stream.ReadBool(false, "vis");
    stream.LeaveChunk();
    return true;
}

TWindowStateRecord TBackstageView::SaveBackstageState()
{
    // A floating placement that was restored but not shown yet has no window geometry of its own.
    // Returning the restored record keeps the saved one from being lost.
    if (m_placement == kFloating && !isWindow())
        return m_lastRestored;
    TWindowStateRecord record;
    record.version = TWindowStateRecord::kCurrentVersion;
    record.ownVersion = 0;
    QDataStream stream(&record.bytes, QIODevice::WriteOnly);
    // RestoreBackstageState sets the same stream version from the record and reads in this order:
    // window state, geometry, inner states.
    stream.setVersion(int(record.version));
    stream << qint32(windowState()) << saveGeometry();
    try {
        TTaggedOutputStream inner(ETaggedEncoding::Binary, "innerStates");
        WriteState(inner, "bkv", 0);
        inner.Finish();
        stream << inner.ToByteArray();
    } catch (...) {
        // The placement is kept without the inner states when they fail to write.
    }
    return record;
}

void TBackstageView::RestoreBackstageState(const TWindowStateRecord& record)
{
    m_lastRestored = record;
    // Reset first, so that a record without inner states does not show the view because of an
    // earlier restore.
    m_wasVisible = false;
    QDataStream stream(record.bytes);
    stream.setVersion(int(record.version));
    qint32 state = 0;
    QByteArray geometry;
    stream >> state >> geometry;
    // The inner states are optional, since SaveBackstageState leaves them out when they fail to
    // write.
    if (!stream.atEnd()) {
        QByteArray innerBytes;
        stream >> innerBytes;
        try {
            TTaggedInputStream inner(ETaggedEncoding::Binary, innerBytes);
            if (inner.IsValid())
                ReadState(inner, "bkv", 0);
        } catch (...) {
            // A damaged block leaves the placement as it was.
        }
    }
    // Tested after ReadState, which may have changed the placement. The geometry is kept even when
    // the view stays hidden, so PlaceFloating can apply it later.
    if (m_placement == kFloating) {
        m_floatingGeometry = geometry;
        if (isWindow())
            restoreGeometry(geometry);
        if (m_wasVisible)
            _show();
    } else if (m_wasVisible) {
        // A docked view is shown from the event queue, after the running restore code has
        // returned.
        TSingleShotTimer::CallLater(this, "_show", kDelayQueued);
    }
}
