/*
 * Builds a window's tool bars from command groups and keeps the bar objects alive between
 * rebuilds. A rebuild has a fixed order: ClearCommandBars empties the bars of one set and kind,
 * FindOrCreateCommandBar supplies the bar for a command, the caller adds actions and sets
 * `filled`, and PlaceCommandBars shows the filled bars and retires the rest. The list passed
 * through these calls is the shared state. BuildCustomCommandBars runs the whole sequence for the
 * user's own commands.
 */
#include "qtx/controls/bars/command_bar.h"

#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_informer.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/custom_action_germ.h"
#include "qtx/commands/custom_actions.h"
#include "qtx/windows/main_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

/// The application's informer, or the framework's own rules without one.
TActionInformer& Informer()
{
    static TActionInformer framework;
    TActionInformer* informer = GetApplicationActionInformer();
    return informer ? *informer : framework;
}

// Set key and kind together choose the bars of one rebuild, so bars of other sets in the same list
// stay as they are.
bool Matches(const TCommandBar* bar, const TActionKey& setKey, int barKind)
{
    return bar->setKey == setKey && bar->barKind == barKind;
}

} // namespace

TCommandBar::TCommandBar(QWidget* parent) : QToolBar(parent)
{
    setFloatable(false);
    setIconSize(QSize(16, 16));
}

void TCommandBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

void TCommandBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}

TCommandBar* FindOrCreateCommandBar(const TActionKey& setKey, const TActionKey* barKey, QWidget* parent,
                                    TCommandBars& bars, TActionRegistry& registry, int barKind, int customIndex)
{
    int groupType = -1;
    int groupIndex = -1;
    if (barKind == TCommandBar::kCustom) {
        if (customIndex < 0)
            return nullptr;
        groupType = kGroupCustom;
        groupIndex = customIndex;
    } else if (barKey) {
        // The registered action's descriptor wins; the global lookup serves keys that have no
        // action in this registry. Without a bar key the group stays -1, -1.
        const TActionDescriptor* descriptor = nullptr;
        if (const TAction* action = registry.FindAction(*barKey))
            descriptor = action->Descriptor();
        if (!descriptor)
            descriptor = FindActionDescriptor(*barKey);
        if (!descriptor)
            return nullptr;
        groupType = descriptor->group;
        groupIndex = descriptor->subGroup;
    }

    TActionInformer& informer = Informer();
    TActionKey identifier;
    informer.GroupIdentifier(groupType, groupIndex, identifier);
    // The group identifier doubles as the object name, which is what lets the next rebuild find
    // this bar instead of making a second one.
    const QString name = QString::fromUtf8(identifier.c_str());
    for (TCommandBar* bar : bars) {
        if (bar->setKey == setKey && bar->objectName() == name)
            return bar;
    }

    auto* bar = new TCommandBar(parent);
    bar->setKey = setKey;
    bar->barKind = barKind;
    bar->customIndex = customIndex;
    bar->groupType = groupType;
    bar->groupIndex = groupIndex;
    bar->defaultArea = informer.GroupToolBarArea(groupType, groupIndex);
    bar->setObjectName(name);
    bar->setWindowTitle(informer.GroupName(groupType, groupIndex));
    bars.push_back(bar);
    return bar;
}

bool ClearCommandBars(TCommandBar* single, TCommandBars* bars, const TActionKey& setKey, int barKind)
{
    // Without a list the loop runs over this one entry, which may be null and is then skipped.
    TCommandBars one{single};
    bool hadActions = false;
    for (TCommandBar* bar : bars ? *bars : one) {
        if (!bar || !Matches(bar, setKey, barKind))
            continue;
        bar->filled = false;
        // Frozen until it is placed again, so that the rebuild does not flicker.
        if (bar->placedBefore)
            bar->setUpdatesEnabled(false);
        // Must be read before clear(), which detaches the actions from the bar.
        hadActions = hadActions || !bar->actions().isEmpty();
        bar->clear();
    }
    return hadActions;
}

void PlaceCommandBars(TCommandBars& bars, const TActionKey& setKey, int barKind, TMainWindow* window)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The row limit is the first screen's width less 500: a screen 1920 wide gives 1420. Without a
    // screen it is negative, so each filled top bar is followed by a break.
    const int limit = (screens.isEmpty() ? QRect() : screens.front()->geometry()).width() - 500;
    int count = 0;
    // The index advances inside the branches, because erasing a bar moves the next one to the same
    // index.
    for (size_t i = 0; i < bars.size();) {
        TCommandBar* bar = bars[i];
        if (!Matches(bar, setKey, barKind)) {
            ++i;
            continue;
        }
        // Ends the freeze that ClearCommandBars put on bars shown before.
        if (!bar->updatesEnabled())
            bar->setUpdatesEnabled(true);
        if (!bar->actions().isEmpty() && bar->filled) {
            const auto area = Qt::ToolBarArea(bar->defaultArea);
            // For a bar that the window already manages this only moves it, so the bars line up in
            // list order.
            window->addToolBar(area, bar);
            if (area == Qt::TopToolBarArea) {
                count += int(bar->actions().size());
                const int item =
                    bar->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, bar) + bar->iconSize().width();
                // The width is estimated from the action count, summed over the top bars since the
                // last break. With 18 pixels per item and a limit of 1420, 78 actions (1404) still
                // fit and 79 (1422) cause a break, which comes after the present bar, so the next
                // one starts a new row.
                if (count * item > limit) {
                    window->addToolBarBreak(Qt::TopToolBarArea);
                    count = 0;
                }
            }
            // removeToolBar hides a bar, so one that returns after an empty rebuild has to be
            // shown explicitly.
            if (bar->placedBefore)
                bar->setVisible(true);
            else
                bar->placedBefore = true;
            ++i;
        } else if (window->CommandBars().contains(bar)) {
            // The window drops the bar but the object stays in the list, ready to be refilled by a
            // later rebuild.
            window->removeToolBar(bar);
            ++i;
        } else {
            // Leaves the list before it is deleted, so that no dangling pointer remains there.
            bars.erase(bars.begin() + std::ptrdiff_t(i));
            delete bar;
        }
    }
}

void BuildCustomCommandBars(TCommandBars& bars, const TActionKey& setKey, TMainWindow* window,
                            TActionRegistry& registry)
{
    ClearCommandBars(nullptr, &bars, setKey, TCommandBar::kCustom);

    struct TEntry {
        const TCustomActionGerm* germ;
        int order;
    };
    // Collects the commands that are both registered here and present in the custom table. The
    // entries point into that table, so it must not change until the bars are filled.
    std::vector<TEntry> entries;
    const auto& table = CustomCommandTable();
    for (auto it = registry.Actions().cbegin(); it != registry.Actions().cend(); ++it) {
        const auto found = table.constFind(it.key());
        if (found == table.cend())
            continue;
        const TCustomActionGerm& germ = **found;
        if (germ.group == kGroupCustom && germ.subGroup != -1)
            entries.push_back({&germ, 0});
    }
    // Sorting by sub-group and then base key makes variants of one command neighbours, which the
    // separator test below relies on; it looks only at the last action of the bar.
    std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
        if (a.germ->group != b.germ->group)
            return a.germ->group < b.germ->group;
        if (a.germ->subGroup != b.germ->subGroup)
            return a.germ->subGroup < b.germ->subGroup;
        if (const int order = a.germ->baseKey.View().compare(b.germ->baseKey.View()); order != 0)
            return order < 0;
        return a.order < b.order;
    });

    for (const TEntry& entry : entries) {
        TAction* action = registry.FindAction(entry.germ->fullKey);
        TCommandBar* bar =
            FindOrCreateCommandBar(setKey, nullptr, window, bars, registry, TCommandBar::kCustom, entry.germ->subGroup);
        // A bar made for a missing action gets no `filled` mark from it, so PlaceCommandBars
        // retires the bar if nothing else fills it.
        if (!action || !bar)
            continue;
        // The actions of one command with different arguments stay together; different commands are separated.
        const QList<QAction*> present = bar->actions();
        if (!present.isEmpty()) {
            const auto* previous = qobject_cast<const TAction*>(present.back());
            const TActionDescriptor* before = previous ? previous->Descriptor() : nullptr;
            // Two variants of command A followed by command B give A, A, separator, B.
            if (before != action->Descriptor())
                bar->addSeparator();
        }
        bar->addAction(action);
        bar->filled = true;
    }
    PlaceCommandBars(bars, setKey, TCommandBar::kCustom, window);
}
