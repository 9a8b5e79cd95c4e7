/*
 * Builds the options and precedence menus of a file tab group, shows the group's precedence in
 * them, and picks the group that should host a document of a given type. Actions are created once
 * per group and kept in its two caches, KeyActions by name and KindActions by type value, so both
 * menus show the same action objects. A menu is filled first and its check marks are set
 * afterwards, because the update finds the actions through the cache. The check marks, the button
 * icon and the host search all read the group's KindMask, where -1 means no priority.
 */
#include "qtx/windows/file_tab_group_menus.h"

#include "qtx/commands/action.h"
#include "qtx/commands/action_caches.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/file_tab_group.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/menus/menu.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/windows/edit_area.h"
#include "qtx/windows/window_manager.h"

#include <QCoreApplication>
#include <QPointer>
#include <QToolButton>

namespace {

/// The types that the precedence menus offer, in their order.
constexpr EDocType kPrecedenceTypes[] = {kDocWave, kDocAudioMontage, kDocBatch, kDocDvdAudio, kDocScript, kDocPodcast};

struct TTypeIcon {
    int type;
    const char* icon;
};

// Looked up by type when the precedence is a single type, so the order is free. A type without an
// entry leaves the precedence button with the icon it had.
constexpr TTypeIcon kPrecedenceIcons[] = {
    {kDocWave, "wave_ribbon 32"},
    {kDocAudioMontage, "montage_ribbon 32"},
    {kDocBatch, "batch_processor_ribbon 32"},
    {kDocDvdAudio, "dvd_audio_ribbon 32"},
    {kDocBasicAudioCd, "basic_audio_cd_ribbon 32"},
    {kDocPodcast, "rss_black 32"},
    {kDocScript, "script_ribbon 32"},
};

/// The mask of every type whose documents open in file tab groups.
int FileTabTypesMask()
{
    // Kinds are single bits, so OR collects them. The mask is computed anew on each call and
    // follows the factories that are openable at that moment.
    int mask = 0;
    for (TDocFactory* factory : TDocManager::GetInstance()->GetOpenableFactories(false))
        if (factory->GetKindId() != kDocFileGroup && factory->GetKindId() != kDocProject)
            mask |= factory->GetKindId();
    return mask;
}

// Starts with the object itself, so passing a group returns that group. Null when the chain of
// parents ends without one, or for a null object.
TFileTabGroup* TabGroupAbove(QObject* object)
{
    for (QObject* o = object; o; o = o->parent())
        if (auto* group = qobject_cast<TFileTabGroup*>(o))
            return group;
    return nullptr;
}

/// Hides or shows the other tab groups of the action's tab group, and names what choosing it again does.
void ToggleMaximize(TAction* action)
{
    // Also the text when no group is found, since nothing is maximized then.
    const QString first = QCoreApplication::translate("TFileTabGroup", "Hide Other File Tab Groups");
    TFileTabGroup* group = TabGroupAbove(action->parent());
    const bool maximized = group && TWindowManager::Instance()->ToggleMaximizeTabGroup(group);
    action->setText(maximized ? QCoreApplication::translate("TFileTabGroup", "Show Other File Tab Groups") : first);
}

// On a cache hit the other arguments are ignored, so an action keeps its present text, such as the
// one ToggleMaximize gave it. `text` arrives translated; `whatsThis` is translated here in the
// context "UI", so callers only mark it.
TAction* NamedAction(TFileTabGroup* group, const char* key, const QString& text, const char* icon,
                     const char* whatsThis, void (*run)(TAction*))
{
    if (TAction* cached = group->KeyActions()->Find(key))
        return cached;
    auto* action = new TAction(GetNamedIcon(QString::fromLatin1(icon)), text, group);
    action->setData(QByteArray(key));
    action->setWhatsThis(QCoreApplication::translate("UI", whatsThis));
    // The handler is stored in the action it uses, so it holds a guarded pointer that turns null
    // when the action is destroyed.
    QPointer<TAction> guard(action);
    action->SetHandler([guard, run](bool) {
        if (guard)
            run(guard);
    });
    group->KeyActions()->Insert(action);
    return action;
}

void SplitVertically(TAction* action)
{
    if (TEditArea* area = TEditArea::GetEditArea())
        area->_SplitVertically(TabGroupAbove(action->parent()));
}

void SplitHorizontally(TAction* action)
{
    if (TEditArea* area = TEditArea::GetEditArea())
        area->_SplitHorizontally(TabGroupAbove(action->parent()));
}

// The entry for one type, or for no priority with -1. Null when no factory exists for the type,
// and nothing is cached then, so a later call tries again.
TAction* PrecedenceAction(TFileTabGroup* group, QObject* editArea, int value)
{
    if (TAction* cached = group->KindActions()->Find(value))
        return cached;
    TAction* action = nullptr;
    if (value == -1) {
        action = new TAction(GetNamedIcon("all 16"), QCoreApplication::translate("UI", "No Priority"), group);
        action->setWhatsThis(
            QCoreApplication::translate("UI", "This file tab group has no precedence on the file type to display."));
    } else {
        TDocFactory* factory = TDocManager::GetInstance()->GetFactory(value);
        if (!factory)
            return nullptr;
        action = new TAction(factory->GetIcon(group), factory->displayName, group);
        action->setWhatsThis(
            QCoreApplication::translate("UI", "Files of this type are opened first in this file tab group."));
    }
    // The slot receives no argument, so the data is what tells it which precedence was chosen.
    action->setData(value);
    action->setCheckable(true);
    action->setIconVisibleInMenu(false);
    // Connected by name because the edit area comes as a plain QObject. Renaming the slot still
    // compiles, but the connection then fails at run time.
    QObject::connect(action, SIGNAL(triggered()), editArea, SLOT(_SetTabGroupAffinity()));
    group->KindActions()->Insert(action);
    return action;
}

void AddPrecedenceEntries(TMenu* menu, TFileTabGroup* group, QObject* editArea)
{
    menu->addSection(QCoreApplication::translate("TEditArea", "File Type Precedence"));
    menu->addAction(PrecedenceAction(group, editArea, -1));
    for (EDocType type : kPrecedenceTypes)
        if (TAction* action = PrecedenceAction(group, editArea, type))
            menu->addAction(action);
}

} // namespace

// The order of the tests matters: equality comes before the bit test, and -1 has every bit set, so
// it must be kept out of the shared case. With type 4, precedence 4 is exclusive, 6 is shared, -1
// is accepted and 8 is none.
EFileTabGroupAffinity AffinityOfPrecedence(int precedence, int type)
{
    if (precedence == type)
        return kAffinityExclusive;
    if (precedence != -1 && (precedence & type))
        return kAffinityShared;
    if (precedence & type)
        return kAffinityAccepted;
    return kAffinityNone;
}

int NormalisedPrecedence(int mask)
{
    // A mask of 0 would refuse every type, and the full mask would rank as shared although it
    // prefers nothing. As -1 both accept all types at the lowest level.
    return mask == 0 || mask == FileTabTypesMask() ? -1 : mask;
}

TMenu* CreateTabGroupMenu(QObject* editArea, TFileTabGroup* group)
{
    auto* menu = new TMenu(TMenuLook::kOrdinaryMenu, group);
    QObject::connect(menu, SIGNAL(aboutToShow()), editArea, SLOT(_AboutToShowTabGroupMenu()));
    menu->addAction(NamedAction(
        group, "Maximize", QCoreApplication::translate("TFileTabGroup", "Hide Other File Tab Groups"), "maximize 16",
        QT_TRANSLATE_NOOP("UI", "If the edit area is divided in several file tab groups, you "
                                "can choose to display one or all of them."),
        ToggleMaximize));
    menu->addAction(NamedAction(
        group, "SplitVertically", QCoreApplication::translate("TFileTabGroup", "Create a Tab Group (Split Vertically)"),
        "layout2v 16", QT_TRANSLATE_NOOP("UI", "Create a new tab group to the right of the active tab group."),
        SplitVertically));
    menu->addAction(NamedAction(
        group, "SplitHorizontally",
        QCoreApplication::translate("TFileTabGroup", "Create a Tab Group (Split Horizontally)"), "layout2h 16",
        QT_TRANSLATE_NOOP("UI", "Create a new tab group below the active tab group."), SplitHorizontally));
    AddPrecedenceEntries(menu, group, editArea);
    // Must follow the entries: actions that are not in the cache yet would be skipped and stay
    // unchecked.
    UpdateFileTypePrecedenceUi(group);
    return menu;
}

TMenu* CreateFileTypePrecedenceMenu(QObject* editArea, TFileTabGroup* group)
{
    auto* menu = new TMenu(TMenuLook::kOrdinaryMenu, group);
    AddPrecedenceEntries(menu, group, editArea);
    UpdateFileTypePrecedenceUi(group);
    return menu;
}

void UpdateFileTypePrecedenceUi(TFileTabGroup* group)
{
    if (!group)
        return;
    const int precedence = group->KindMask();
    if (TAction* none = group->KindActions()->Find(-1))
        none->setChecked(precedence == -1);
    // Types that the menus do not offer have no cached action and are passed over. The test for -1
    // keeps its set bits from checking every type.
    for (TDocFactory* factory : TDocManager::GetInstance()->GetOpenableFactories(false))
        if (TAction* action = group->KindActions()->Find(factory->GetKindId()))
            action->setChecked(precedence != -1 && (precedence & factory->GetKindId()));
    auto* button = group->findChild<QToolButton*>(QStringLiteral("m_fileTypePrecedence"));
    if (!button || precedence == 0)
        return;
    if (precedence == -1) {
        button->setIcon(GetNamedIcon("all 32"));
    } else if ((precedence & (precedence - 1)) == 0) {
        for (const TTypeIcon& entry : kPrecedenceIcons)
            if (entry.type == precedence)
                button->setIcon(GetSkinIcon(QString::fromLatin1(entry.icon)));
    } else {
        button->setIcon(GetNamedIcon("check_boxes 32"));
    }
}

TFileTabGroup* FindBestTabGroupToHostDocument(TDockSpace& space, EDocType type, BForce force,
                                              EFileTabGroupAffinity* affinity)
{
    auto* first = dynamic_cast<TFileTabGroup*>(space.ActiveOrFirstTabGroup());
    // The level is the outer loop, so a better match in a later group beats the active group. If
    // the active group has no priority and another has exactly this type, the other one is
    // returned as exclusive.
    for (EFileTabGroupAffinity level : {kAffinityExclusive, kAffinityShared, kAffinityAccepted}) {
        const auto passes = [&](const TFileTabGroup* group) {
            const EFileTabGroupAffinity found = AffinityOfPrecedence(group->KindMask(), type);
            // Groups that match better were returned in the earlier rounds, so what passes here is
            // a group with no priority.
            return level == kAffinityAccepted ? found != kAffinityNone : found == level;
        };
        TFileTabGroup* found = first && passes(first) ? first : nullptr;
        for (TAbstractTabGroup* candidate : space.TabGroups()) {
            if (found)
                break;
            if (auto* group = dynamic_cast<TFileTabGroup*>(candidate); group && passes(group))
                found = group;
        }
        if (found) {
            if (affinity)
                *affinity = level;
            return found;
        }
    }
    // Set before the fallback, so a caller using `force` can tell a forced group from a matching
    // one.
    if (affinity)
        *affinity = kAffinityNone;
    if (!force)
        return nullptr;
    if (first)
        return first;
    // Reached when there is no active or first group of the file kind. The cast can still give
    // null, so callers have to check the result even with `force`.
    return space.TabGroups().isEmpty() ? nullptr : dynamic_cast<TFileTabGroup*>(space.TabGroups().first());
}
