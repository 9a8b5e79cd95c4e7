/*
 * Collects, shows and carries out the associated menu of an edit box. The menu is described as a
 * list of sections: receivers of the signal fill it first, the application is asked if they left
 * it empty, and the history goes in front. The sections then become actions that carry their kind
 * and data, so a choice is carried out from the chosen action alone, plus the slot target that a
 * receiver may have named.
 */
#include "qtx/controls/edits/line_edit_menu.h"

#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/painting/colored_caption.h"

#include <QCompleter>
#include <QHash>
#include <QLineEdit>
#include <QPointer>

namespace {

constexpr char kHintActionProperty[] = "_cm_HintAction";

} // namespace

// Texts and data run in parallel, so lists of different length add nothing, not even the extra
// actions. The icon and sub-menu lists may be shorter; entries past their end go without.
void TLineEdit::AddSectionToMenu(const TLineEditMenuSection& section, QMenu* menu)
{
    if (section.texts.size() != section.data.size())
        return;
    // Entries that name the same sub-menu share one, even when other entries stand between them.
    QHash<QString, QMenu*> subMenus;
    for (int i = 0; i < section.texts.size(); ++i) {
        const QIcon icon = i < section.icons.size() ? section.icons[i] : QIcon();
        QMenu* target = menu;
        const QString subMenu = i < section.subMenus.size() ? section.subMenus[i] : QString();
        if (!subMenu.isEmpty()) {
            target = subMenus.value(subMenu);
            if (!target) {
                target = new TMenu(TMenuLook::kOrdinaryMenu, menu);
                target->setTitle(subMenu);
                // The icon of the entry that first names a sub-menu goes to the sub-menu itself;
                // entries inside one are created without icons.
                if (!icon.isNull())
                    target->setIcon(icon);
                // Without a menu role, macOS does not move the entry into the application menu
                // because of its wording.
                target->menuAction()->setMenuRole(QAction::NoRole);
                menu->addMenu(target);
                subMenus.insert(subMenu, target);
            }
        }
        auto* action = new TAction(subMenu.isEmpty() ? icon : QIcon(), section.texts[i], target);
        QString data = section.data[i];
        // The suffix makes an entry checkable and is then cut off: "wrap(true)" loses 6 characters
        // and leaves a checked entry with the data "wrap". The cut comes before the lookups below,
        // so shortcuts and tips are keyed by the shortened data.
        if (data.endsWith(QLatin1String("(true)")) || data.endsWith(QLatin1String("(false)"))) {
            const bool checked = data.endsWith(QLatin1String("(true)"));
            data.chop(checked ? 6 : 7);
            action->setCheckable(true);
            action->setChecked(checked);
        } else if (data == QLatin1String(kLineEditMenuSeparator)) {
            action->setSeparator(true);
            action->setText({});
        }
        action->setData(data);
        if (section.shortcuts.contains(data))
            action->setShortcut(section.shortcuts.value(data));
        if (section.tips.contains(data)) {
            action->setWhatsThis(section.tips.value(data));
            action->setStatusTip(section.tips.value(data));
        }
        // RunMenuChoice reads this property back. Extra actions do not get it here, so without one
        // of their own they count as kNothing there and act only through their own connections.
        action->setProperty(kHintActionProperty, section.actionKind);
        action->setEnabled(section.actionKind != TLineEditMenuSection::kNothing);
        target->addAction(action);
    }
    for (QAction* action : section.extraActions)
        menu->addAction(action);
}

void FillLineEditMenu(QMenu* menu, const std::vector<TLineEditMenuSection>& sections)
{
    // A section alone goes straight into the menu, whether or not it is marked inline. A menu that
    // is not a TMenu gets the entries without the caption.
    if (sections.size() == 1) {
        if (auto* look = dynamic_cast<TMenu*>(menu)) {
            look->caption.placement = ECaptionPlacement::InContentsMargin;
            InitColoredCaption(look->caption, ECaptionColor::Blue, ECaptionOrientation::Horizontal,
                               sections.front().title);
        }
        TLineEdit::AddSectionToMenu(sections.front(), menu);
        return;
    }
    for (const TLineEditMenuSection& section : sections) {
        if (section.title.isEmpty()) {
            AddSeparatorAction(menu);
            TLineEdit::AddSectionToMenu(section, menu);
        } else if (section.inlineEntries) {
            TLineEdit::AddSectionToMenu(section, menu);
        } else {
            auto* subMenu = new TMenu(TMenuLook::kOrdinaryMenu, menu);
            subMenu->setTitle(section.title);
            subMenu->setIcon(section.icon);
            subMenu->menuAction()->setMenuRole(QAction::NoRole);
            TLineEdit::AddSectionToMenu(section, subMenu);
            menu->addMenu(subMenu);
        }
    }
}

QRect TLineEdit::HintButtonRect() const
{
    if (!m_hintButton)
        return {};
    // The horizontal extent comes from the button, the vertical one from the whole widget, so the
    // rectangle is as tall as the box even if the button is smaller.
    const QPoint corner = m_hintButton->mapToGlobal(QPoint(0, 0));
    return {QPoint(corner.x(), mapToGlobal(QPoint(0, 0)).y()), QSize(m_hintButton->width(), height())};
}

// The five newest texts go directly into the menu and the rest into a sub-menu: 12 texts give 5
// entries and a "More History" with 7. An empty history gives one disabled entry.
void TLineEdit::AddHistorySections(TLineEditMenuGerm& germ, QMenu* menu)
{
    germ.historyAdded = true;
    const QIcon undo = GetNamedIcon(QStringLiteral("undo 16"));
    std::vector<TLineEditMenuSection> history;
    if (m_history.isEmpty()) {
        TLineEditMenuSection empty(TLineEditMenuSection::kNothing, tr("History"), undo);
        // Data is filled as well because AddSectionToMenu rejects a section whose two lists differ
        // in length.
        empty.texts = empty.data = QStringList{tr("empty")};
        history.push_back(empty);
    } else {
        TLineEditMenuSection recent(TLineEditMenuSection::kReplace, tr("History"), undo);
        recent.inlineEntries = true;
        recent.texts = recent.data = m_history.mid(0, 5);
        history.push_back(recent);
        if (m_history.size() > 5) {
            TLineEditMenuSection more(TLineEditMenuSection::kReplace, tr("More History"), undo);
            more.texts = more.data = m_history.mid(5);
            // Both actions are children of the menu and are destroyed with it. They are added
            // after the older texts, so clearing is offered only when there are more than five.
            auto* separator = new QAction(menu);
            separator->setSeparator(true);
            auto* clear = new QAction(GetNamedIcon(QStringLiteral("delete 16")), tr("Clear History"), menu);
            connect(clear, &QAction::triggered, this, [this] { m_history.clear(); });
            more.extraActions = {separator, clear};
            history.push_back(more);
        }
    }
    germ.sections.insert(germ.sections.begin(), history.begin(), history.end());
}

void TLineEdit::ExecAssociatedMenu(const QRect& rectButtonGlobal)
{
    if (!isEnabled())
        return;
    TMenu menu(TMenuLook::kOrdinaryMenu, this);
    TLineEditMenuGerm germ;
    TAbstractContextDataPtr context;
    QObject* actionTarget = nullptr;
    // 53 is 63 without the bits 2 and 8. Receivers of the signal may change the value before the
    // application gets it.
    FLineEditMenuParts parts = m_canVariable ? 63 : 53;
    emit signalWantLineEditMenuGerm(this, &germ, &context, &actionTarget, &parts);
    if (germ.sections.empty() && TGuiApplication::GetInstance())
        TGuiApplication::GetInstance()->LineEditEdited(this, &germ, parts, context);
    // This must follow the test above: history sections added earlier would make the list
    // non-empty and keep the application from being asked. A receiver can suppress the history by
    // clearing wantHistory or setting historyAdded.
    if (germ.wantHistory && !germ.historyAdded)
        AddHistorySections(germ, &menu);
    if (germ.sections.empty())
        return;
    FillLineEditMenu(&menu, germ.sections);
    const QPointer<TLineEdit> guard(this);
    // Blocks in an event loop of its own until the menu closes; the result is null when nothing
    // was chosen.
    QAction* chosen = menu.exec(PopupPosition(this, rectButtonGlobal, &menu, Qt::AlignRight, false));
    if (guard && chosen)
        RunMenuChoice(chosen, actionTarget);
}

void TLineEdit::RunMenuChoice(QAction* chosen, QObject* actionTarget)
{
    // An action without the property yields 0, which is kNothing, and is ignored here.
    const int kind = chosen->property(kHintActionProperty).toInt();
    const QString data = chosen->data().toString();
    if (kind == TLineEditMenuSection::kNothing || data.isEmpty())
        return;
    if (kind == TLineEditMenuSection::kCallSlot) {
        // The data is the name of the method to invoke, and the call finishes before this returns.
        // It stands before the editor check, so slot entries work in the label form too.
        if (actionTarget)
            QMetaObject::invokeMethod(actionTarget, data.toLatin1().constData(), Qt::DirectConnection);
        return;
    }
    if (!m_edit)
        return;
    if (kind == TLineEditMenuSection::kInsert) {
        const int position = m_edit->cursorPosition();
        QCompleter* completer = m_edit->completer();
        const auto mode = completer ? completer->completionMode() : QCompleter::PopupCompletion;
        // The completer works in inline mode only while the text goes in; its previous mode is put
        // back afterwards.
        if (completer)
            completer->setCompletionMode(QCompleter::InlineCompletion);
        m_edit->insert(data);
        m_edit->setCursorPosition(position + int(data.size()));
        if (completer)
            completer->setCompletionMode(mode);
    } else if (kind == TLineEditMenuSection::kAppend) {
        const QString text = GetText();
        // Appending "b" to "a" gives "a;b"; an empty box gets just "b", without a leading
        // semicolon.
        SetText(text.isEmpty() ? data : text + QLatin1Char(';') + data, 2, false, true);
    } else if (kind == TLineEditMenuSection::kReplace) {
        SetText(data, 2, false, true);
        // SetText does nothing when the box already shows this text, so the cursor is moved to the
        // end here in that case as well.
        m_edit->setCursorPosition(int(data.size()));
    }
}
