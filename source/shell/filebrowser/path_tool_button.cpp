/*
 * Fills a button's drop-down menu from m_paths just before it opens and reports the entry that the
 * user picks. The owner sets the path list and the highlighting fields beforehand; changes made
 * while the menu is open show at the next opening. Each entry carries its list position in
 * m_index, which _Triggered reads back from the sending action.
 */
#include "shell/filebrowser/path_tool_button.h"

#include <QFileSystemModel>
#include <QMenu>
#include <QStyle>

namespace {

constexpr int kBoldWeight = 75;
constexpr int kNormalWeight = 50;

// The browser that holds the button keeps its file list's model as a child; any file-system model found among the
// parent's children serves for the icons.
QFileSystemModel* IconModel(QWidget* button)
{
    QWidget* browser = button->parentWidget();
    // Both searches go by class name, so renaming either class makes this return null, and the
    // menu then shows its folders without icons.
    while (browser && !browser->inherits("TFileBrowser"))
        browser = browser->parentWidget();
    if (!browser)
        return nullptr;
    for (QObject* child : browser->children())
        if (child->inherits("TFileSystemModel"))
            return static_cast<QFileSystemModel*>(child);
    return nullptr;
}

} // namespace

void TPathAction::SetBold(bool bold)
{
    m_boldText = bold;
    QFont font = this->font();
    font.setWeight(bold ? kBoldWeight : kNormalWeight);
    setFont(font);
}

TPathToolButton::TPathToolButton(QWidget* parent, const QString& volumesPath)
    : QToolButton(parent), m_volumesPath(volumesPath), m_menu(new QMenu(this))
{
    setPopupMode(QToolButton::MenuButtonPopup);
    setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &TPathToolButton::_BeforeShowMenu);
}

void TPathToolButton::_BeforeShowMenu()
{
    const QList<QAction*> old = m_menu->actions();
    m_menu->clear();
    qDeleteAll(old);
    QFileSystemModel* model = IconModel(this);
    for (int i = 0; i < m_paths.size(); ++i) {
        const QString& path = m_paths[i];
        auto* action = new TPathAction(path, m_menu);
        action->m_index = i;
        // The volumes entry gets its icon from the style, so it has one even when no model was
        // found.
        if (path == m_volumesPath)
            action->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
        else if (model)
            action->setIcon(model->index(path, 0).data(Qt::DecorationRole).value<QIcon>());
        if (m_useHighlighting && i == m_highlightingIndex)
            action->SetBold(true);
        m_menu->addAction(action);
        connect(action, &QAction::triggered, this, &TPathToolButton::_Triggered);
    }
}

void TPathToolButton::_Triggered()
{
    auto* action = qobject_cast<TPathAction*>(sender());
    if (!action)
        return;
    // Stored before the signals go out, so a slot that reads m_highlightingIndex already sees the
    // new position.
    m_highlightingIndex = action->m_index;
    emit signalIndexChanged(action->m_index);
    emit signalOpenPath(action->text());
}
