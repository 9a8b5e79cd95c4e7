/*
 * Keeps the items of a ribbon panel, builds the widget that shows each action, and supplies the
 * measuring and placing steps that concrete arrangements share. InsertAction obtains an item from
 * CreateItem and marks the layout dirty; Arrange then computes the sizes and cells, though the
 * base version only zeroes the hints. FitGalleries records trial widths in the gallery items, and
 * setGeometry later picks among them, arranges again and moves the widgets. Each item caches its
 * size, so a change to a widget's base size takes effect only once that cache is cleared. When
 * m_gridOwnsItems is set, the Qt grid holds the items as well and deletes them.
 */
#include "qtx/ribbon/ribbon_panel_layout.h"

#include "base/logging/log.h"
#include "base/strings/qstring_tools.h"
#include "qtx/menus/composite_menu.h"
#include "qtx/ribbon/ribbon_buttons.h"
#include "qtx/ribbon/ribbon_gallery.h"
#include "qtx/ribbon/ribbon_metrics.h"
#include "qtx/ribbon/ribbon_panel.h"
#include "qtx/ribbon/widget_with_caption.h"
#include "qtx/style/modern/style_properties.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMenu>
#include <QWidgetAction>

#include <cmath>

namespace {

constexpr char kBeginGroupProperty[] = "_cm_BeginGroup";
constexpr char kWrappedProperty[] = "_cm_Wrapped";

void ConnectCombo(QComboBox* combo, TRibbonPanel* panel)
{
    // Where Qt also declares a text overload of this signal, the bare name would be ambiguous, so
    // the int form is selected explicitly.
    QObject::connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), panel,
                     &TRibbonPanel::_ChildComboCurrentIndexChange);
}

void ConfigureRibbonToolButton(QToolButton* button, QAction* action, TRibbonPanel* panel)
{
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The shortened texts are written to the action itself because the button takes its text from
    // its default action. Other widgets that show the same action change with it.
    action->setIconText(StripTrailingEllipsis(action->iconText()));
    action->setText(StripTrailingEllipsis(action->text()));
    const QList<QSize> sizes = action->icon().availableSizes(QIcon::Normal, QIcon::Off);
    button->setIconSize(sizes.isEmpty() ? QSize(32, 32) : sizes.first());
    button->setDefaultAction(action);
    QObject::connect(button, &QToolButton::triggered, panel, &TRibbonPanel::signalActionTriggered);
    // Read the popup mode only after setDefaultAction, which can switch a button to
    // MenuButtonPopup when its action has a menu. Such split buttons do not request auto-hide on
    // release.
    if (button->popupMode() != QToolButton::MenuButtonPopup)
        QObject::connect(button, &QToolButton::released, panel, &TRibbonPanel::signalCanAutoHide);
    // Only galleries that already exist in the menu are connected; one added later would not
    // signal the panel.
    if (auto* menu = qobject_cast<TCompositeMenu*>(action->menu()))
        for (TRibbonGallery* gallery : menu->findChildren<TRibbonGallery*>())
            QObject::connect(gallery, &TRibbonGallery::signalSelectedItem, panel, &TRibbonPanel::signalCanAutoHide);
}

} // namespace

// Goes by the action, not the widget. QWidgetItem treats a hidden widget as empty, and CreateItem
// hides new widgets, so without this override they would have no size hint before they are first
// shown.
bool TRibbonPanelLayoutItem::isEmpty() const
{
    return !action || !action->isVisible();
}

TRibbonPanelLayout::TRibbonPanelLayout(TRibbonPanel* panel) : TAbstractRibbonPanelLayout(panel), m_panel(panel) {}

TRibbonPanelLayout::~TRibbonPanelLayout()
{
    // The grid's destructor deletes the items it holds, so deleting them here too would free them
    // twice.
    if (m_gridOwnsItems)
        return;
    while (!m_items.isEmpty()) {
        TRibbonPanelLayoutItem* item = m_items.takeLast();
        // Release comes before the delete because the widget is reached through the item. Deleting
        // a QWidgetItem does not delete its widget; the others are left to their parent.
        if (auto* widgetAction = qobject_cast<QWidgetAction*>(item->action); widgetAction && item->widgetFromAction)
            widgetAction->releaseWidget(item->widget());
        delete item;
    }
}

void TRibbonPanelLayout::InsertAction(int index, QAction* action)
{
    // An index out of range is moved to the nearest end: with five items, -1 inserts at 0 and 99
    // appends at 5.
    index = std::clamp(index, 0, int(m_items.size()));
    if (TRibbonPanelLayoutItem* item = CreateItem(action)) {
        m_items.insert(index, item);
        invalidate();
    }
}

int TRibbonPanelLayout::IndexOfAction(QAction* action) const
{
    if (!action)
        return -1;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i]->action == action)
            return i;
    return -1;
}

// Gives the next index only if an entry follows and is not a separator. Otherwise the widget's own
// index comes back, or -1 for an unknown widget.
int TRibbonPanelLayout::IndexAfterWidget(QWidget* widget) const
{
    const int i = IndexOfWidget(widget);
    if (i + 1 < m_items.size() && i >= 0 && !m_items[i + 1]->action->isSeparator())
        return i + 1;
    return i;
}

QWidget* TRibbonPanelLayout::WidgetAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index]->widget() : nullptr;
}

int TRibbonPanelLayout::IndexOfWidget(QWidget* widget) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i]->widget() == widget)
            return i;
    return -1;
}

void TRibbonPanelLayout::ResetItemWidths()
{
    for (TRibbonPanelLayoutItem* item : m_items)
        item->fittedWidths.clear();
    // Cleared together with the lists; otherwise FitGalleries would skip a width equal to the last
    // one and leave the emptied list without it.
    m_lastFittedGalleryWidth = -1;
}

// Tries each resizable gallery at a whole number of item columns within the trial width, remembers
// that width and runs Arrange with it. The gallery's base size is restored, but the computed size
// hints stay those of the last trial.
void TRibbonPanelLayout::FitGalleries(const QRect& trial)
{
    for (int i = m_items.size() - 1; i >= 0; --i) {
        TRibbonPanelLayoutItem* item = m_items[i];
        auto* gallery = qobject_cast<TRibbonGallery*>(item->widget());
        if (!gallery || !gallery->IsResizable())
            continue;
        QEvent request(QEvent::LayoutRequest);
        // sendEvent delivers at once, so the gallery handles the request before its sizes are read
        // below.
        QCoreApplication::sendEvent(gallery, &request);
        gallery->update();
        const int available = std::min(gallery->baseSize().width(), trial.width());
        const int itemWidth = gallery->Group()->itemWidth;
        // A zero item width would make the remainder below divide by zero, and a gallery narrower
        // than one item has no width to offer.
        if (itemWidth <= 0 || available < itemWidth)
            continue;
        const int count = int(gallery->Group()->items.size());
        const QMargins insets = gallery->ItemAreaInsets();
        // With 200 available, items 48 wide, ten items and insets of 2 left and 4 right, this
        // takes the smaller of 192 and 486, then adds 2 and 3, giving 197.
        const int fitted =
            std::min(available - available % itemWidth, count * itemWidth + insets.left() + insets.right()) +
            (insets.right() - insets.left()) + 3;
        item->cachedSize = QSize();
        if (fitted == m_lastFittedGalleryWidth)
            continue;
        m_lastFittedGalleryWidth = fitted;
        item->fittedWidths.push_back(fitted);
        const QSize base = gallery->baseSize();
        // ItemSize prefers the base size, so the trial width is passed to Arrange through it. The
        // cache is emptied before, so that the trial is seen, and after, so that it does not
        // outlast the trial.
        gallery->setBaseSize(fitted, base.height());
        Arrange();
        item->cachedSize = QSize();
        gallery->setBaseSize(base);
    }
}

// The base version ignores both arguments and offers a single width, the panel's current hint, so
// there is nothing to shrink to.
QVector<int> TRibbonPanelLayout::WidthSteps(int, int)
{
    Reset(false);
    update();
    activate();
    return {m_panel->sizeHint().width()};
}

void TRibbonPanelLayout::Reset(bool arrange)
{
    for (TRibbonPanelLayoutItem* item : m_items) {
        // ItemSize treats any dimension below 1 as not cached, so zero forces a new measurement.
        item->cachedSize = QSize(0, 0);
        item->cellRect = QRect();
    }
    if (arrange)
        Arrange();
}

void TRibbonPanelLayout::Arrange()
{
    m_sizeHint = m_minimumSize = QSize(0, 0);
}

TRibbonPanelLayoutItem* TRibbonPanelLayout::CreateItem(QAction* action)
{
    QWidget* widget = nullptr;
    bool fromAction = false;
    bool toolButton = false;
    if (action->isSeparator() && !qobject_cast<QWidgetAction*>(action)) {
        auto* separator = new TRibbonPanelControlSeparator(m_panel);
        separator->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        separator->lineShown = m_panel->LayoutKind() != kRibbonGroupsInRows;
        widget = separator;
        // Held until the next non-separator item is created, so a separator must be created before
        // the entry it precedes. Several separators in a row still mark one entry.
        m_beginGroupPending = true;
    } else if (auto* widgetAction = qobject_cast<QWidgetAction*>(action)) {
        widget = widgetAction->requestWidget(m_panel);
        if (auto* button = qobject_cast<QToolButton*>(widget)) {
            ConfigureRibbonToolButton(button, action, m_panel);
            toolButton = true;
        } else if (widget) {
            widget->setAttribute(Qt::WA_LayoutUsesWidgetRect);
            // A gallery keeps its own size policy; other widgets may fill their cell.
            if (!widget->inherits("TRibbonGallery"))
                widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                connect(button, &QAbstractButton::released, m_panel, &TRibbonPanel::signalCanAutoHide);
            else if (auto* combo = qobject_cast<QComboBox*>(widget))
                ConnectCombo(combo, m_panel);
            else if (qobject_cast<TWidgetWithCaption*>(widget))
                for (QComboBox* combo : widget->findChildren<QComboBox*>())
                    ConnectCombo(combo, m_panel);
            else if (auto* gallery = qobject_cast<TRibbonGallery*>(widget)) {
                connect(gallery, &TRibbonGallery::signalSelectedItem, m_panel, &TRibbonPanel::signalCanAutoHide);
                if (gallery->popupWidget)
                    for (TRibbonGallery* inner : gallery->popupWidget->findChildren<TRibbonGallery*>())
                        connect(inner, &TRibbonGallery::signalSelectedItem, m_panel, &TRibbonPanel::signalCanAutoHide);
            }
            fromAction = true;
        }
    }
    // Also reached when a widget action supplies no widget, so every action ends up with one.
    if (!widget) {
        auto* button = new TRibbonToolButton(m_panel);
        ConfigureRibbonToolButton(button, action, m_panel);
        widget = button;
        toolButton = true;
    }
    // Kept hidden until ApplyItemGeometries has given it a place, so it does not appear at the
    // panel's corner.
    if (!m_gridOwnsItems)
        widget->hide();

    auto* item = new TRibbonPanelLayoutItem(widget, action);
    item->widgetFromAction = fromAction;
    if (m_beginGroupPending && !action->isSeparator()) {
        item->beginsGroup = true;
        m_beginGroupPending = false;
    }
    widget->setProperty(kBeginGroupProperty, item->beginsGroup);
    widget->setProperty(kWrappedProperty, false);
    widget->setProperty(kGroupProperty, m_panel->LayoutKind() == kRibbonGroupsInRows);
    if (toolButton)
        item->setAlignment(Qt::AlignJustify);
    return item;
}

void TRibbonPanelLayout::invalidate()
{
    m_dirty = true;
    QGridLayout::invalidate();
}

// Items enter through InsertAction, because an item here needs an action. One passed in this way
// is not stored and stays with the caller; the warning appears once per process.
void TRibbonPanelLayout::addItem(QLayoutItem*)
{
    static bool warned = false;
    if (!std::exchange(warned, true))
        qWarning().noquote() << FormatCodeLocation("addItem", 74);
}

QSize TRibbonPanelLayout::minimumSize() const
{
    // Arrange writes the cached sizes, hence the cast. The flag is not cleared here, so calls keep
    // rearranging until setGeometry clears it.
    if (m_dirty)
        const_cast<TRibbonPanelLayout*>(this)->Arrange();
    return m_minimumSize;
}

QSize TRibbonPanelLayout::sizeHint() const
{
    if (m_dirty)
        const_cast<TRibbonPanelLayout*>(this)->Arrange();
    return m_sizeHint;
}

void TRibbonPanelLayout::setGeometry(const QRect& rect)
{
    m_dirty = false;
    Reset(true);
    // Must precede ApplyFittedWidths, which reads the right edge from geometry().
    QGridLayout::setGeometry(rect);
    ApplyFittedWidths();
    ApplyItemGeometries();
}

QLayoutItem* TRibbonPanelLayout::itemAt(int index) const
{
    // Yields null past the end, which is how Qt's layout iteration knows to stop.
    return m_items.value(index);
}

QLayoutItem* TRibbonPanelLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    TRibbonPanelLayoutItem* item = m_items.takeAt(index);
    // A grid keeps its own list of the items too; the caller deletes the item, so it must leave both.
    if (m_gridOwnsItems)
        for (int i = 0; QLayoutItem* gridItem = QGridLayout::itemAt(i); ++i)
            if (gridItem == item) {
                QGridLayout::takeAt(i);
                break;
            }
    if (auto* widgetAction = qobject_cast<QWidgetAction*>(item->action); widgetAction && item->widgetFromAction) {
        widgetAction->releaseWidget(item->widget());
    } else if (QWidget* widget = item->widget()) {
        widget->hide();
        // Deletion is deferred so that a signal still being delivered by the widget can finish.
        widget->deleteLater();
    }
    invalidate();
    return item;
}

int TRibbonPanelLayout::count() const
{
    return m_items.size();
}

QSize TRibbonPanelLayout::ItemSize(TRibbonPanelLayoutItem* item) const
{
    QSize size = item->cachedSize;
    if (size.width() < 1 || size.height() < 1) {
        size = item->widget()->baseSize();
        if (size.isEmpty())
            size = item->sizeHint();
        item->cachedSize = size;
    }
    return size;
}

// Completes an arrangement: moves the cells down by the margin, optionally spreads each column,
// then centres the content under a wider title. Expects cellRect to be filled in, with the items
// of a column adjacent in the list.
void TRibbonPanelLayout::FinishPanelArrangement(bool distribute)
{
    const int margin = contentsMargins().left();
    QRect content;
    for (TRibbonPanelLayoutItem* item : m_items)
        if (!item->isEmpty()) {
            item->cellRect.translate(0, margin);
            content |= item->cellRect;
        }
    if (distribute) {
        const int height = RibbonPanelHeight(m_panel);
        int first = -1;
        int left = 0;
        QVector<std::pair<int, int>> columns;
        for (int i = 0; i < m_items.size(); ++i) {
            if (m_items[i]->isEmpty())
                continue;
            // A change of left edge starts a new column. Visible cells at 4, 4 and 60 give the
            // index ranges 0 to 1 and 2 to 2.
            if (first < 0 || m_items[i]->cellRect.left() != left) {
                if (first >= 0)
                    columns.push_back({first, i - 1});
                first = i;
                left = m_items[i]->cellRect.left();
            }
        }
        if (first >= 0)
            columns.push_back({first, int(m_items.size()) - 1});
        for (int c = 0; c < columns.size(); ++c)
            DistributeColumnVertically(columns[c].first, columns[c].second,
                                       c + 1 < columns.size() ? height - margin : height);
    }
    // Spreading moves cells only vertically, so the width measured earlier still holds. A title of
    // 120 over content of 90 with margin 4 leaves 22, and the cells move right by 11.
    const int extra = m_panel->TitleTextSize().width() - content.width() - 2 * margin;
    if (extra > 1)
        for (TRibbonPanelLayoutItem* item : m_items)
            item->cellRect.translate(extra / 2, 0);
}

void TRibbonPanelLayout::DistributeColumnVertically(int first, int last, int available)
{
    int sum = 0;
    int count = 0;
    for (int i = first; i <= last; ++i)
        if (!m_items[i]->isEmpty()) {
            sum += m_items[i]->cellRect.height();
            ++count;
        }
    if (sum >= available || count == 0)
        return;
    double step = 0;
    double offset = 0;
    // Three entries put the first at the top and the last at the bottom: heights of 22 in 90 give
    // shifts of 0, 12 and 24. Other counts also leave a gap above and below, so two such entries
    // shift by 15 and 31.
    if (count == 3) {
        step = (available - sum) / 2.0;
    } else {
        step = double(available - sum) / (count + 1);
        offset = step;
    }
    for (int i = first; i <= last; ++i) {
        TRibbonPanelLayoutItem* item = m_items[i];
        if (item->isEmpty() || !item->action->isVisible())
            continue;
        // Rounding the running offset, not the step, keeps rounding errors from adding up down the
        // column.
        item->cellRect.translate(0, int(std::lround(offset)));
        offset += step;
    }
}

void TRibbonPanelLayout::ApplyFittedWidths()
{
    const int right = geometry().right();
    for (int i = m_items.size() - 1; i >= 0; --i) {
        TRibbonPanelLayoutItem* item = m_items[i];
        for (const int width : item->fittedWidths)
            if (item->cellRect.left() + width - 1 < right) {
                item->cellRect.setRight(item->cellRect.left() + width - 1);
                item->cachedSize = QSize(width, item->cellRect.height());
                break;
            }
    }
}

void TRibbonPanelLayout::ApplyItemGeometries()
{
    if (!m_dirty)
        Arrange();
    for (TRibbonPanelLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            item->widget()->hide();
            continue;
        }
        item->QWidgetItem::setGeometry(item->cellRect);
        item->widget()->show();
    }
}
