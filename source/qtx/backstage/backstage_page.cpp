/*
 * Keeps a page's side of the backstage: the document and kind that the view has told it, a
 * navigator column of sub-pages, and the memory of which sub-page was checked. RememberSubPage
 * stores the checked entry's key under m_docKindKey; RestoreSubPage looks it up by kind, and
 * SelectSubPage triggers the matching entry. The view calls StoreKind and SetCurrentDocument
 * before the virtual DocKindChanged and SetDocument, so an override can already read the new
 * state.
 */
#include "qtx/backstage/backstage_page.h"

#include "qtx/backstage/backstage_view.h"
#include "qtx/dialogs/dialog.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/document.h"
#include "qtx/menus/menu.h"
#include "qtx/style/theme/color_theme.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPainter>

namespace {

bool IsReturnKey(const QEvent* event)
{
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Replaces the placeholder by the widget in the layout or one of its nested layouts; returns the layout that held it.
QLayout* ReplaceInLayout(QLayout* layout, QWidget* placeholder, QWidget* widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == placeholder) {
            // replaceWidget hands the old layout item to the caller, who has to delete it; the
            // placeholder widget itself stays alive.
            delete layout->replaceWidget(placeholder, widget);
            return layout;
        }
        if (QLayout* inner = item->layout())
            if (QLayout* found = ReplaceInLayout(inner, placeholder, widget))
                return found;
    }
    return nullptr;
}

// The first visible dialog below the widget, in child order, depth first.
const TDialog* FirstVisibleDialog(const QObject* parent)
{
    for (const QObject* child : parent->children()) {
        if (const auto* dialog = qobject_cast<const TDialog*>(child); dialog && dialog->isVisible())
            return dialog;
        if (const TDialog* found = FirstVisibleDialog(child))
            return found;
    }
    return nullptr;
}

} // namespace

TBackstagePage::TBackstagePage(QWidget* view, bool alwaysEnabled)
    : QWidget(view), m_view(view), m_alwaysEnabled(alwaysEnabled)
{
    setObjectName(QStringLiteral("TBackstagePage"));
}

TBackstagePage::~TBackstagePage() = default;

void TBackstagePage::DocKindChanged(int) {}
void TBackstagePage::SetDocument(TDocument*) {}
void TBackstagePage::BackstageClosed() {}
void TBackstagePage::_bp_userHasPressedReturn() {}

TBackstageView* TBackstagePage::View() const
{
    // Not parentWidget(), since the view puts the page into a scroll area, which changes its
    // parent.
    return qobject_cast<TBackstageView*>(m_view);
}

TDocument* TBackstagePage::Document() const
{
    return m_document.data();
}

void TBackstagePage::SetCurrentDocument(TDocument* document)
{
    m_document = document;
}

void TBackstagePage::StoreKind(int kind)
{
    m_kind = kind;
    // Tells a stored 0, the kind without a document, from a kind never stored.
    m_kindSet = true;
}

bool TBackstagePage::IsEnabledFor(TDocument* document)
{
    return m_alwaysEnabled || (document && document->HasFileOperations());
}

QString TBackstagePage::GetHelpTopic()
{
    const TDialog* dialog = FirstVisibleDialog(this);
    return dialog ? dialog->GetHelpName() : QString();
}

QWidget* TBackstagePage::InstallNavigator(TNavigatorMenu* navigator, QWidget* placeholder, int width)
{
    navigator->Init(this, m_view);
    QWidget* menu = navigator->Menu();
    QWidget* holder = placeholder ? placeholder->parentWidget() : nullptr;
    if (holder && holder->layout()) {
        // The placeholder may go once the menu has taken its place; if no layout holds it, it
        // stays and the margins are untouched.
        if (QLayout* layout = ReplaceInLayout(holder->layout(), placeholder, menu)) {
            delete placeholder;
            layout->setContentsMargins(12, 9, 0, 0);
        }
    }
    if (width > 0)
        menu->setFixedWidth(width);
    return menu;
}

void TBackstagePage::RememberSubPage()
{
    const QAction* checked = m_navigator.CheckedEntry();
    const QByteArray key = checked ? checked->data().toByteArray() : QByteArray();
    if (!key.isEmpty())
        m_rememberedSubPages.insert(m_docKindKey, key);
}

void TBackstagePage::SelectSubPage(int kind, int option)
{
    TBackstageView* view = View();
    const QByteArray key = view ? view->GetDocKindKey(kind) : QByteArray();
    if (key.isEmpty() || !m_navigator.IsGroupEntry(key))
        return;
    QAction* entry = m_navigator.FindEntry(key);
    if (entry->isChecked())
        return;
    // Stored before the trigger, so that it is in place when the entry's handler runs; 0 leaves
    // the remembered option alone.
    if (option != 0)
        m_navigator.SetRememberedSubEntry(key, QVariant(option));
    entry->activate(QAction::Trigger);
}

void TBackstagePage::RestoreSubPage(unsigned kindFlags)
{
    TDocManager* manager = TDocManager::GetInstance();
    const QByteArray kindKey = manager ? manager->GetKindName(int(kindFlags)) : QByteArray();
    // Finds a key if GetKindName yields the same name that was set as m_docKindKey when
    // RememberSubPage ran.
    const QByteArray remembered = m_rememberedSubPages.value(kindKey);
    unsigned flags = kindFlags;
    // A remembered key replaces the kind itself: with "AudioMontage" remembered under "Wave", a
    // wave document leads to the flags of "AudioMontage", and these to the entry to select.
    if (!remembered.isEmpty())
        flags = manager ? unsigned(manager->FindKindOfTag(remembered)) : 0;
    TBackstageView* view = View();
    SelectSubPage(view ? view->GetDocKindOfFactory(flags) : 0, 0);
}

bool TBackstagePage::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && IsReturnKey(event)) {
        _bp_userHasPressedReturn();
        event->accept();
        return true;
    }
    // Accepting the override keeps Return and Enter from firing a shortcut; Qt then sends them as
    // the key press handled above.
    if (event->type() == QEvent::ShortcutOverride && IsReturnKey(event)) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void TBackstagePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (parentWidget())
        parentWidget()->update();
}

void TBackstagePage::paintEvent(QPaintEvent*)
{
    const QWidget* menu = m_navigator.Menu();
    if (!menu || !menu->isVisible())
        return;
    QPainter painter(this);
    // The last pixel column inside the menu: at x 12 and width 150 it is 161, so the two lines
    // fall on 165 and 166.
    const int x = menu->geometry().right();
    const QColor color = GetColorTheme().backstage.backCol2Top;
    painter.setPen(color);
    painter.drawLine(x + 4, 4, x + 4, height() - 5);
    painter.setPen(color.lighter(160));
    painter.drawLine(x + 5, 4, x + 5, height() - 5);
}
