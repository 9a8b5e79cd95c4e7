// Which stickers a docking drag offers over each candidate dock space, and how its sticker widgets are reused,
// moved and faded.

#include "qtx/docking/dock_space.h"
#include "qtx/tool/effects/fading.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/dock_sticker_widget.h"
#include "qtx/windows/docker.h"

#include <QPropertyAnimation>

namespace {

constexpr int kLastPlacement = -97;
constexpr int kPlacementByTagOrder = -94;

// AddStickerWidget compares this location with those of earlier stickers, so the same choice must
// be filled in the same way each time, or the old widget is not recognised and a new one is built.
// Sides run 0 left, 1 right, 2 top, 3 bottom; 4 stands for joining the tab group itself.
TDockLocation StickerLocation(TAbstractDockArea* area, int side, int index, const QByteArray& key, int placement,
                              bool autoHide = false)
{
    TDockLocation location;
    location.area = area;
    location.side = side;
    location.index = index;
    location.groupKey = key;
    location.placement = placement;
    location.autoHide = autoHide;
    return location;
}

QRect GlobalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// isAncestorOf is false for a widget and itself, so the dock space is compared separately. A null
// widget counts as outside; the space must not be null.
bool LiesInside(const QWidget* widget, const QWidget* space)
{
    return widget && (widget == space || space->isAncestorOf(widget));
}

// Accepts null so that calls can be chained: a target without an enclosing splitter gives null for
// the next level up as well.
TAbstractSplitter* ParentSplitter(const TAbstractDockArea* area)
{
    return area ? ContainingSplitter(area) : nullptr;
}

} // namespace

// A sticker is covered when another visible candidate's floating window overlaps its frame. The
// main window is left out, and so is a window that contains the area itself, since the sticker
// belongs on top of that one. The widget needs its final geometry before this is called.
bool TDocker::IsCovered(TDockStickerWidget* widget, TDockSpace* space, TAbstractDockArea* area) const
{
    TAppMainWindow* main = TAppMainWindow::GetInstance();
    for (TDockSpace* candidate : m_visibleCandidates) {
        if (candidate == space)
            continue;
        QWidget* window = candidate->window();
        if (window == main)
            continue;
        if (window->frameGeometry().intersects(widget->frameGeometry()) &&
            !(area && area->m_widget && window->isAncestorOf(area->m_widget)))
            return true;
    }
    return false;
}

// Offers a single location in a widget of its own. A widget from the previous reconfiguration with
// the same location is taken over, so it goes on from its present opacity instead of being built
// anew.
void TDocker::AddStickerWidget(const QRect& target, const TDockLocation& location, QList<TDockStickerWidget*>& out,
                               TDockSpace* space, TAbstractDockArea* area, bool highlighted)
{
    TDockStickerWidget* widget = nullptr;
    for (TDockStickerWidget* old : m_oldStickerWidgets)
        if (old->Stickers().size() == 1 && old->Stickers().first().location == location) {
            widget = old;
            // Leaves the old list because it is in use again. The loop has to stop here, as the
            // list it walks has just changed.
            m_oldStickerWidgets.removeOne(old);
            break;
        }
    if (!widget) {
        widget = new TDockStickerWidget(this);
        widget->AddSticker(location);
        ConnectSticker(widget);
    }
    widget->UpdateGeometry(target);
    // The test needs the geometry set above. A null area skips it, which is how auto-hide stickers
    // stay on offer even beneath another window.
    if (area && IsCovered(widget, space, area)) {
        delete widget;
        return;
    }
    // A fade-in still running on a reused widget would compete with the new fade over the same
    // opacity, so it is stopped first.
    StopFadeIn(widget);
    FadeStickerTo(widget, highlighted ? 1.0 : 0.6);
    StopCoveringFadeOuts(widget);
    out.append(widget);
}

void TDocker::AddAutoHideStickers(TDockSpace* space, QList<TDockStickerWidget*>& out, bool highlighted)
{
    const QRect rect = GlobalRect(space);
    for (int side : {2, 3, 0, 1})
        AddStickerWidget(rect, StickerLocation(space, side, -1, space->m_key, kLastPlacement, true), out, space,
                         nullptr, highlighted);
}

void TDocker::AddDockSpaceStickers(TDockSpace* space, TAbstractDockArea* target, QList<TDockStickerWidget*>& out)
{
    const bool inside = target && LiesInside(target->m_widget, space);
    bool sides = true;
    TAbstractDockArea* crossArea = target;
    auto* crossGroup = dynamic_cast<TAbstractTabGroup*>(target);
    QWidget* crossWidget = target ? target->m_widget : nullptr;
    // TODO(qtx): the cross of a control window spans its whole dock space.
    bool crossBuilt = false;
    // The cross appears when the target lies in this dock space. One widget holds up to five
    // stickers: top and bottom, left and right, and the tab sticker. Each pair depends on one
    // CanDock call, made for side 3 or side 0.
    if (crossWidget && LiesInside(crossWidget, space)) {
        auto* cross = new TDockStickerWidget(this);
        if (sides && space->CanDock(3, m_dockable, crossArea, false))
            for (int side : {2, 3})
                cross->AddSticker(StickerLocation(crossArea, side, -1, crossArea->m_key, kLastPlacement));
        if (sides && space->CanDock(0, m_dockable, crossArea, false))
            for (int side : {0, 1})
                cross->AddSticker(StickerLocation(crossArea, side, -1, crossArea->m_key, kLastPlacement));
        if (crossGroup) {
            // Joining as a tab needs at least one orientation that both the dragged panel and the
            // group support, besides the consent of the dock space.
            const int shared = m_dockable->Features() & crossGroup->Features();
            if ((shared & (kDockLandscape | kDockPortrait)) && space->CanDock(4, m_dockable, crossGroup, false))
                cross->AddSticker(StickerLocation(crossGroup, 4, -1, QByteArray(), kPlacementByTagOrder));
        }
        cross->UpdateGeometry(GlobalRect(crossWidget));
        // The new cross is built and placed before the old ones are looked at, because both this
        // test and the comparison below need its stickers and geometry.
        if (cross->Stickers().isEmpty() || IsCovered(cross, space, crossArea)) {
            delete cross;
        } else {
            crossBuilt = true;
            const double opacity = inside ? 1.0 : 0.6;
            TDockStickerWidget* kept = nullptr;
            for (TDockStickerWidget* old : m_oldStickerWidgets)
                if (old->HasSameStickers(*cross)) {
                    kept = old;
                    break;
                }
            if (kept) {
                // The old widget already shows the same choices, so the new one served as a
                // pattern for the comparison and is dropped.
                delete cross;
                m_oldStickerWidgets.removeOne(kept);
                StopFadeIn(kept);
                if (!qFuzzyCompare(kept->windowOpacity(), opacity) || kept->isHidden())
                    FadeStickerTo(kept, opacity);
                StopCoveringFadeOuts(kept);
                out.append(kept);
            } else {
                // A cross of the same dock space slides to its new place instead of fading out and in.
                TDockStickerWidget* previous = nullptr;
                for (TDockStickerWidget* old : m_oldStickerWidgets) {
                    // Widgets made here hold at least one sticker, as AddStickerWidget adds one
                    // and an empty cross is deleted above, so first() has an element to return.
                    const TDockLocation& first = old->Stickers().first().location;
                    if (old->Stickers().size() > 1 && first.area && first.area->m_widget &&
                        LiesInside(first.area->m_widget, space)) {
                        previous = old;
                        break;
                    }
                }
                // The cross already stands at its final position, which becomes the end value; the
                // slide starts where the old cross is. When both positions are equal there is no
                // way to travel, and the cross fades in instead.
                if (previous && previous->pos() != cross->pos()) {
                    StopFadeIn(previous);
                    auto* animation = new QPropertyAnimation(cross, "pos", cross);
                    animation->setDuration(300);
                    animation->setEasingCurve(QEasingCurve::OutQuart);
                    animation->setStartValue(previous->pos());
                    animation->setEndValue(cross->pos());
                    // Full target opacity from the first frame, since the movement replaces the
                    // fade.
                    cross->setWindowOpacity(opacity);
                    cross->show();
                    animation->start(QAbstractAnimation::DeleteWhenStopped);
                    previous->setProperty("_cm_BypassFadeOut", true);
                } else {
                    auto* driver = new TFadeDriver(cross, 600, 0.0, opacity);
                    connect(driver, &QObject::destroyed, this, &TDocker::_FadeInTaskDestroyed);
                    m_fadeInTasks.append({driver, cross});
                }
                StopCoveringFadeOuts(cross);
                ConnectSticker(cross);
                out.append(cross);
            }
        }
    }
    // Beside the splitters that enclose the target.
    if (crossBuilt) {
        // These stickers dock next to the whole row or column that holds the target, not next to
        // the target alone. That takes two levels: s1 holds the target and s2 holds s1.
        TAbstractSplitter* s1 = ParentSplitter(crossArea);
        TAbstractSplitter* s2 = ParentSplitter(s1);
        if (s1 && s2 && LiesInside(s2->m_widget, space)) {
            // The position of s1 within s2 goes into the location, so that the panel lands beside
            // that child. For a horizontal s1 the new sides are top and bottom, for a vertical one
            // left and right.
            const int k = s2->IndexOf(s1, false);
            const QRect rect = GlobalRect(crossWidget);
            const bool horizontal = s1->Orientation() == Qt::Horizontal;
            const int pair = horizontal ? 3 : 0;
            if (space->CanDock(pair, m_dockable, s2, false))
                for (int side : horizontal ? std::initializer_list<int>{2, 3} : std::initializer_list<int>{0, 1})
                    AddStickerWidget(rect, StickerLocation(s2, side, k, s2->m_key, kLastPlacement), out, space,
                                     crossArea, inside);
        }
    }
    if (!sides)
        return;
    // The edges of the dock space, unless the cross already offers them.
    const int features = m_dockable->Features();
    bool top = features & kDockLandscape;
    bool bottom = top;
    bool left = features & kDockPortrait;
    bool right = left;
    const QRect spaceRect(0, 0, space->width(), space->height());
    for (TDockStickerWidget* widget : out)
        for (const TDockSticker& sticker : widget->Stickers()) {
            // Looks at crosses alone, meaning widgets with more than one sticker, whose area lies
            // in this dock space.
            if (!sticker.location.area || !LiesInside(sticker.location.area->m_widget, space) ||
                sticker.location.autoHide || widget->Stickers().size() <= 1)
                continue;
            QWidget* areaWidget = sticker.location.area->m_widget;
            const QRect r(areaWidget->mapTo(space, QPoint(0, 0)), areaWidget->size());
            const int side = sticker.location.side;
            // An edge is dropped when the cross area fills that whole edge, because both stickers
            // would give the same result. In a space of 800 by 600, an area of 300 by 600 at the
            // origin ends at bottom 599 like the space, so left is dropped; its right is 299 and
            // not 799, so top stays.
            if (side == 0 && r.topLeft() == QPoint(0, 0) && r.bottom() == spaceRect.bottom())
                left = false;
            if (side == 1 && r.top() == 0 && r.bottomRight() == spaceRect.bottomRight())
                right = false;
            if (side == 2 && r.topLeft() == QPoint(0, 0) && r.right() == spaceRect.right())
                top = false;
            if (side == 3 && r.left() == 0 && r.bottomRight() == spaceRect.bottomRight())
                bottom = false;
        }
    const QRect rect = GlobalRect(space);
    // One question answers for both edges of an orientation: side 3 for top and bottom, side 0 for
    // left and right.
    if (space->CanDock(3, m_dockable, space, false)) {
        if (top)
            AddStickerWidget(rect, StickerLocation(space, 2, -1, space->m_key, kLastPlacement), out, space, space,
                             inside);
        if (bottom)
            AddStickerWidget(rect, StickerLocation(space, 3, -1, space->m_key, kLastPlacement), out, space, space,
                             inside);
    }
    if (space->CanDock(0, m_dockable, space, false)) {
        if (left)
            AddStickerWidget(rect, StickerLocation(space, 0, -1, space->m_key, kLastPlacement), out, space, space,
                             inside);
        if (right)
            AddStickerWidget(rect, StickerLocation(space, 1, -1, space->m_key, kLastPlacement), out, space, space,
                             inside);
    }
}
