/*
 * Gives the abstract docking types their shared behaviour: panels and tab groups sign off from
 * their dock space when destroyed, a group derives its features from its tabs, and free functions
 * work out tab positions, tag texts and trial sizes. The functions read a group through its tg_
 * methods, so they suit any implementation. The tag text of a panel is its key in the shared order
 * table, whose ranks steer TabIndexForPlacement.
 */
#include "qtx/docking/dock_model.h"

#include "qtx/docking/dock_space.h"

#include <QWidget>

#include <algorithm>
#include <climits>
#include <exception>

namespace {

// Registered during static initialisation, so the type is known by name before a queued signal
// carries it.
[[maybe_unused]] const int kDockLocationType = qRegisterMetaType<TDockLocation>("TDockLocation");

int RankOf(const QSet<QByteArray>& tags)
{
    const auto& table = TabOrderTable();
    const auto found = table.find(TagSetText(tags));
    return found == table.end() ? -1 : found.value();
}

} // namespace

TDockSpace* DockSpaceOf(const QWidget* widget)
{
    // The walk continues past window borders, so a separate window parented inside a dock space
    // still finds that space.
    for (auto* w = const_cast<QWidget*>(widget); w; w = w->parentWidget()) {
        if (auto* space = qobject_cast<TDockSpace*>(w))
            return space;
    }
    return nullptr;
}

TAbstractTabPanel::TAbstractTabPanel(QWidget* widget, const TContentEntry& entry, int features)
    : TAbstractDockable(widget, features), TAbstractContent(entry.id), m_uuid(QUuid::createUuid())
{
}

TAbstractTabPanel::~TAbstractTabPanel()
{
    try {
        // Concrete classes name the widget class first, so the widget part is still alive here and
        // its parent chain can be walked.
        if (auto* space = DockSpaceOf(m_widget))
            space->ForgetTabPanel(this);
        if (m_group && !m_group->m_destroying) {
            const int index = m_group->tg_indexOf(this);
            if (index >= 0)
                m_group->tg_takeTab(index);
        }
    } catch (...) {
        std::terminate();
    }
}

TAbstractTabGroup::TAbstractTabGroup(QWidget* widget, const QByteArray& key, int features)
    : TAbstractDockArea(widget, key), TAbstractDockable(widget, features)
{
}

TAbstractTabGroup::~TAbstractTabGroup()
{
    if (auto* space = DockSpaceOf(TAbstractDockArea::m_widget))
        space->ForgetTabGroup(this);
    m_destroying = true;
}

int TAbstractTabGroup::Features() const
{
    // Starts with all seven bits and clears those a tab lacks: tabs with 0x07 and 0x05 give 0x05.
    // A tab without a panel clears everything; an empty group keeps 0x7F.
    static constexpr int kCombined[] = {0x01, 0x02, 0x40, 0x20, 0x04, 0x08, 0x10};
    int features = kCombinedTabGroupFeatures;
    for (int i = 0; i < tg_numTabs(); ++i) {
        const auto* panel = tg_tabPanel(i);
        const int tabFeatures = panel ? panel->Features() : 0;
        for (const int bit : kCombined) {
            if (!(tabFeatures & bit))
                features &= ~bit;
        }
    }
    return features;
}

QMap<QByteArray, int>& TabOrderTable()
{
    static QMap<QByteArray, int> table;
    return table;
}

TContentEntry ContentEntryOf(const TAbstractContent& content)
{
    return {content.m_id, content.SaveContentData()};
}

QByteArray TagSetText(const QSet<QByteArray>& tags)
{
    QStringList texts;
    for (const auto& tag : tags)
        texts.append(QString::fromLatin1(tag.constData(), int(qstrnlen(tag.constData(), uint(tag.size())))));
    // A QSet has no fixed order; sorting makes equal sets give the same table key.
    std::sort(texts.begin(), texts.end());
    return texts.join(QString()).toLatin1();
}

int TabIndexForPlacement(const TTabPlacement& placement, const TAbstractTabGroup& group, const TAbstractTabPanel* panel)
{
    const int code = placement.placement;
    if (code >= 0)
        return code;
    if (code == kTabPlacementFirst)
        return 0;
    if (code == kTabPlacementLast)
        return -1;
    if (code == kTabPlacementAfterReference || code == kTabPlacementBeforeReference) {
        // With the reference tab at 2, "after" gives 3 and "before" gives 2; a missing reference
        // appends.
        for (int i = 0; i < group.tg_numTabs(); ++i) {
            if (group.tg_tabContentId(i).key == placement.referenceKey)
                return code == kTabPlacementAfterReference ? i + 1 : i;
        }
        return -1;
    }
    if (!panel)
        return -1;
    const int rank = TabOrderTable().isEmpty() ? -1 : RankOf(panel->m_id.tags);
    // Inserts before the first tab of lower rank: rank 20 among 30 and 10 gives 1. Unranked tabs
    // count as INT_MAX and are passed over.
    for (int i = 0; i < group.tg_numTabs(); ++i) {
        const auto* tab = group.tg_tabPanel(i);
        int tabRank = INT_MAX;
        if (tab) {
            const auto found = TabOrderTable().find(TagSetText(tab->m_id.tags));
            if (found != TabOrderTable().end())
                tabRank = found.value();
        }
        if (tabRank < rank)
            return i;
    }
    return -1;
}

QList<TAbstractTabPanel*> TabPanelsOf(const TAbstractTabGroup& group)
{
    QList<TAbstractTabPanel*> panels;
    for (int i = 0; i < group.tg_numTabs(); ++i)
        panels.append(group.tg_tabPanel(i));
    return panels;
}

QVector<TContentEntry> ContentEntriesOf(const TAbstractTabGroup& group)
{
    QVector<TContentEntry> entries;
    for (int i = 0; i < group.tg_numTabs(); ++i)
        entries.append(group.tg_tabContent(i));
    return entries;
}

QSize TrialMinimumSize(const TAbstractDockArea& area, QSize hint)
{
    if (!area.m_trialWidget)
        return hint;
    QSize trial = area.m_trialWidget->minimumSizeHint();
    if (area.m_trialTransposed)
        trial.transpose();
    // For a hint of 100x50 and a trial of 40x80, left or right gives 140x80, top or bottom
    // 100x130, and into the area 100x80.
    switch (area.m_trialSide) {
    case 0:
    case 1: return {hint.width() + trial.width(), std::max(hint.height(), trial.height())};
    case 2:
    case 3: return {std::max(hint.width(), trial.width()), hint.height() + trial.height()};
    case 4: return hint.expandedTo(trial);
    default: return hint;
    }
}
