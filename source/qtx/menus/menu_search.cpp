/*
 * Puts a text field into a menu and, on each edit, hides the entries of the whole tree that do not
 * match. The field's handler hands the text and two lists of entry data to FilterEntries, which
 * calls itself for sub-menus and hides one in which nothing is left. keyPressEvent deals with
 * letters that reach a sub-menu while the search field has the focus.
 */
#include "qtx/menus/menu.h"

#include "qtx/style/icons/named_icons.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidgetAction>

namespace {

// The character after a '&' is copied as it is: "&Save" becomes "Save" and "A && B" becomes "A &
// B". A '&' at the very end stays.
QString WithoutMnemonicMarks(QString text)
{
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        result += text[i];
    }
    return result;
}

void CollectHiddenActions(const QMenu& menu, QList<QAction*>& hidden)
{
    for (QAction* action : menu.actions()) {
        if (action->menu())
            CollectHiddenActions(*action->menu(), hidden);
        if (!action->isVisible())
            hidden.append(action);
    }
}

// Data that was never set is ruled out first, since it converts to an empty array, which a list
// might contain.
bool DataIn(const QAction& action, const QList<QByteArray>& values)
{
    return action.data().isValid() && values.contains(action.data().toByteArray());
}

} // namespace

void TMenu::AddSearchField(const QList<QByteArray>& alwaysVisible, const QList<QByteArray>& alwaysHidden,
                           QAction* before, bool matchTitles)
{
    auto* field = new QLineEdit(this);
    field->setMinimumWidth(100);
    field->setPlaceholderText(QLatin1String("  ") + QCoreApplication::translate("TMenu", "search"));
    field->addAction(GetNamedIcon(QStringLiteral("zoom 12")), QLineEdit::TrailingPosition);
    auto* holder = new QWidgetAction(this);
    holder->setDefaultWidget(field);
    // Each search has this value in its visible list, so the field does not filter itself away.
    holder->setData(kPersistentMenuEntry);
    m_searchAction = holder;
    insertAction(before, holder);
    m_matchTitles = matchTitles;
    // textEdited follows the user's typing, not setText. The lists are copied into the handler
    // because the references end with this call.
    connect(field, &QLineEdit::textEdited, this, [this, alwaysVisible, alwaysHidden](const QString& text) {
        QList<QByteArray> visible;
        QList<QByteArray> hidden;
        if (!text.isEmpty()) {
            visible = QList<QByteArray>{kPersistentMenuEntry} + alwaysVisible;
            hidden = QList<QByteArray>{kHiddenMenuEntry} + alwaysHidden;
        }
        // Up while the filter runs, as each changed action sends its own ActionChanged event. A
        // single one is posted afterwards.
        m_swallowActionChanges = true;
        FilterEntries(this, text, visible, hidden, m_matchTitles);
        m_swallowActionChanges = false;
        if (!actions().isEmpty())
            QCoreApplication::postEvent(this, new QActionEvent(QEvent::ActionChanged, actions().last()));
    });
}

// True when the text leaves nothing visible in this menu. An empty text shows and enables each
// hidden action of the tree and gives false.
bool TMenu::FilterEntries(QMenu* menu, const QString& text, const QList<QByteArray>& alwaysVisible,
                          const QList<QByteArray>& alwaysHidden, bool matchTitles)
{
    if (text.isEmpty()) {
        QList<QAction*> hidden;
        CollectHiddenActions(*menu, hidden);
        for (QAction* action : hidden) {
            action->setVisible(true);
            action->setEnabled(true);
        }
        return false;
    }
    QList<std::pair<QAction*, bool>> changes;
    bool anyVisible = false;
    for (QAction* action : menu->actions()) {
        bool visible = false;
        // Hidden wins over visible, and an entry in either list is settled without a look into its
        // sub-menu.
        if (DataIn(*action, alwaysHidden))
            visible = false;
        else if (DataIn(*action, alwaysVisible))
            visible = true;
        else if (action->menu())
            visible = !FilterEntries(action->menu(), text, alwaysVisible, alwaysHidden, matchTitles);
        else
            visible = WithoutMnemonicMarks(action->text()).contains(text, Qt::CaseInsensitive) ||
                      (matchTitles && menu->title().contains(text, Qt::CaseInsensitive));
        if (visible != action->isVisible())
            changes.append({action, visible});
        anyVisible |= visible;
    }
    for (const auto& [action, visible] : changes) {
        action->setVisible(visible);
        action->setEnabled(visible);
    }
    return !anyVisible;
}

void TMenu::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text().toUpper();
    const bool mnemonicKey = text.size() == 1 && (text[0].isLetterOrNumber());
    if (kind != kEmbeddedMenu && mnemonicKey) {
        TMenu* holder = MenuWithSearchField();
        QLineEdit* field = holder ? holder->SearchField() : nullptr;
        if (field && qobject_cast<QMenu*>(parentWidget()) && field->hasFocus()) {
            event->accept();
            // Closed first, so that focusWidget is asked once the menu is gone and the key goes to
            // the widget focused then.
            close();
            const char letter = event->text().toLatin1().at(0);
            QTest::keyClick(QApplication::focusWidget(), letter, Qt::NoModifier, 50);
            return;
        }
    }
    QMenu::keyPressEvent(event);
}
