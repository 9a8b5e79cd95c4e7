/*
 * Builds the project window: a tree whose model and selection model both come from the project,
 * with a tool bar and a find bar around it. Mouse and key handlers note what was pressed and act
 * on release, so that a drag or a run of arrow keys can happen in between without activating files
 * on the way. Drags start from the noted press; drops are handed on and end in _postedDropEvent,
 * which inserts the files between a begin and an end call on the project. When the project reports
 * a rebuilt model, the view applies the column layout again and expands the tree.
 */
#include "qtx/project/project_view.h"

#include "base/threads/call_stack_tag_scope.h"
#include "base/threads/tag_types.h"
#include "qtx/commands/action.h"
#include "qtx/docking/content.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_mime_data.h"
#include "qtx/documents/document.h"
#include "qtx/menus/menu.h"
#include "qtx/project/project.h"
#include "qtx/style/icons/colored_pixmaps.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/modern/style_properties.h"
#include "qtx/tool/help/help_link.h"
#include "qtx/tool/transfer/drag.h"
#include "qtx/views/delegates/click_item_delegate.h"
#include "qtx/views/item_view_find_widget.h"
#include "qtx/views/list_view.h"
#include "qtx/views/view_column_info.h"
#include "qtx/windows/file_group_tab_bar.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int kProjectContentKind = 91;
// Both values are compared with DockState() in sizeHint; a window in neither state gets a fixed
// size there.
constexpr int kDockedWithoutFrame = 1;
constexpr int kDocked = 2;
constexpr int kStatusColumnWidth = 20;

// Each row gives the column first, the resize mode third and the width fourth. A width of 0 means
// the width is not set from here, and the row with column -1 ends the table, so it must stay last.
const TViewColumnInfo kProjectColumns[] = {
    {0, 0, QHeaderView::Interactive, 0, 0},
    {1, 0, QHeaderView::Fixed, kStatusColumnWidth, 0},
    {2, 0, QHeaderView::Fixed, kStatusColumnWidth, 0},
    {3, 0, QHeaderView::Fixed, kStatusColumnWidth, 0},
    {-1, 0, 0, 0, 0},
};

// Uses the registered entry for the window, or one put together here when the registry has none,
// so the view can be built either way.
TContent ProjectContent()
{
    return TContent(ContentRegistry().value("ProjectWindow", TContentEntry{{{"Common"}, "ProjectWindow"}, {}}),
                    TProjectView::tr("<color1>PROJECT</color1><color2>MANAGER</color2>"),
                    GetNamedIcon(QStringLiteral("project 12")), kProjectContentKind);
}

bool IsArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

QPixmap StatusPixmap(const char* name)
{
    const QPixmap pixmap = GetNamedIcon(QString::fromLatin1(name)).pixmap(12, 12);
    // The colour is taken from the palette at this moment and baked into the pixmap, which is why
    // the delegates are installed again after a style change.
    return ColorizePixmap(pixmap, QApplication::palette().color(QPalette::WindowText));
}

// Draws the pixmap at 40 percent opacity into a new transparent one, so an opaque pixel with alpha
// 255 ends near 102. The pixmap passed in stays as it is.
QPixmap DisabledPixmap(const QPixmap& pixmap)
{
    QPixmap faded(pixmap.size());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.4);
    painter.drawPixmap(0, 0, pixmap);
    return faded;
}

} // namespace

TProjectTree::TProjectTree(QWidget* parent, TProject* project) : TTreeView(parent), m_project(project)
{
    setAcceptDrops(true);
    setDragEnabled(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &TProjectTree::ShowContextMenu);
    QPointer<TProjectTree> self(this);
    // While an arrow key is down, this only remembers where the current index went;
    // keyReleaseEvent does the activation. Current changes from other causes are ignored because
    // the flag is off then.
    connect(project->SelectionModel(), &QItemSelectionModel::currentChanged, this, [self](const QModelIndex& current) {
        if (self && self->m_arrowNavigation && !self->m_project->IsQuitting())
            self->m_navigationIndex = current;
    });
}

void TProjectTree::ShowContextMenu(const QPoint& position)
{
    const QModelIndex index = indexAt(position);
    // Groups are tested first and get the shared tab bar menu. A row that is neither a group nor a
    // file, or empty space, shows no menu.
    if (TFileGroup* group = m_project->FileGroupOfIndex(index)) {
        TFileGroupTabBarContextMenuHandler::ShowFileGroupMenu(this, group, viewport()->mapToGlobal(position), false,
                                                              nullptr);
        return;
    }
    TFileItem* item = m_project->FileItemOfIndex(index);
    if (!item)
        return;
    // The key is copied before the menu opens, because exec() runs an event loop in which the item
    // could go away. Removal therefore goes by key and does not touch the item pointer again.
    const TFileItemId key = item->key;
    TMenu menu(0, this);
    auto* remove = new TAction(tr("Remove from Project"), &menu);
    menu.addAction(remove);
    if (menu.exec(QCursor::pos()) == remove)
        m_project->RemoveFileItem(key);
}

void TProjectTree::keyPressEvent(QKeyEvent* event)
{
    // The old target is dropped and the flag set before the base class runs, since the base class
    // moves the current index and so triggers the handler that records the new target.
    // Auto-repeated presses pass here too, so the last move counts.
    m_navigationIndex = QPersistentModelIndex();
    if (IsArrowKey(event->key()))
        m_arrowNavigation = true;
    TTreeView::keyPressEvent(event);
}

void TProjectTree::keyReleaseEvent(QKeyEvent* event)
{
    // Releases made by auto-repeat do not count: holding Down across ten rows activates just the
    // row where the key finally comes up.
    if (IsArrowKey(event->key()) && m_arrowNavigation && !event->isAutoRepeat()) {
        // Cleared before SelectIndex, so that a current change caused by that call is not recorded
        // as further navigation.
        m_arrowNavigation = false;
        if (m_navigationIndex.isValid())
            m_project->SelectIndex(m_navigationIndex, false);
    }
    // A real release of any key ends the navigation and forgets its target, even if no row was
    // reached.
    if (!event->isAutoRepeat()) {
        m_arrowNavigation = false;
        m_navigationIndex = QPersistentModelIndex();
    }
    TTreeView::keyReleaseEvent(event);
}

QItemSelectionModel::SelectionFlags TProjectTree::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // Clicks in the status columns leave the selection alone; they act through the cell itself.
    if (index.isValid() && index.column() != 0)
        return QItemSelectionModel::NoUpdate;
    // With single selection, group and folder rows cannot be selected by the view. An invalid
    // index, as for empty space, still goes to the base class.
    if (!m_project->IsMultiSelectionMode() && index.isValid() && !m_project->FileItemOfIndex(index))
        return QItemSelectionModel::NoUpdate;
    return TTreeView::selectionCommand(index, event);
}

void TProjectTree::mousePressEvent(QMouseEvent* event)
{
    m_pressedItemWasSelected = false;
    const QModelIndex index = indexAt(event->pos());
    // Has to be read before the base class handles the press, which may change the selection.
    const bool wasSelected = selectionModel()->isSelected(index);
    TTreeView::mousePressEvent(event);
    const QStandardItem* item = m_project->itemFromIndex(index);
    // An index without an item gives type 0, and the press is then not recorded.
    const int type = item ? item->type() : 0;
    if (type != TProject::kGroupCell && type != TProject::kFolderCell && type != TProject::kFileCell &&
        type != TProject::kOpenCell)
        return;
    // Set just for a file that was already selected in multi-selection mode. The release then
    // toggles it, whereas a drag clears the press first and so keeps the selection whole.
    if (type == TProject::kFileCell && m_project->IsMultiSelectionMode())
        m_pressedItemWasSelected = wasSelected;
    // The index is persistent: if the model changes before the release, it follows its row or
    // becomes invalid, and the release then falls back to the base class.
    m_pressedIndex = index;
    m_pressPosition = event->pos();
}

void TProjectTree::mouseReleaseEvent(QMouseEvent* event)
{
    const QStandardItem* item = m_pressedIndex.isValid() ? m_project->itemFromIndex(m_pressedIndex) : nullptr;
    if (!item) {
        m_pressedIndex = QPersistentModelIndex();
        TTreeView::mouseReleaseEvent(event);
        return;
    }
    // The press is copied and cleared before the project is called, so that code run by these
    // calls no longer sees a press in progress.
    const QModelIndex pressed = m_pressedIndex;
    m_pressedIndex = QPersistentModelIndex();
    // In multi-selection mode nothing is activated, and a group is not toggled either, because the
    // press handler sets the flag for files alone. A folder cell has no action of its own on
    // release.
    if (item->type() == TProject::kGroupCell || item->type() == TProject::kFileCell) {
        if (!m_project->IsMultiSelectionMode())
            m_project->SelectIndex(pressed, false);
        else if (m_pressedItemWasSelected)
            selectionModel()->select(pressed, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    } else if (item->type() == TProject::kOpenCell) {
        m_project->ToggleFileItemOpen(pressed);
    }
    // The base class is not called on this path, so the dragging state that a small move may have
    // set has to be reset here.
    setState(NoState);
}

void TProjectTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click activates the file with the keyboard focus in its view.
    const QModelIndex index = indexAt(event->pos());
    if (m_project->FileItemOfIndex(index) && index.column() == 0 && !m_project->IsMultiSelectionMode()) {
        // Passing true is the difference from the single click, which passes false. Status columns
        // and multi-selection mode keep the default double click handling.
        m_project->SelectIndex(index, true);
        return;
    }
    TTreeView::mouseDoubleClickEvent(event);
}

void TProjectTree::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedIndex.isValid()) {
        // Without a recorded press, plain hovering goes to the base class, but moves with a button
        // held are swallowed so that it starts no drag or selection of its own.
        if (event->buttons() == Qt::NoButton)
            TTreeView::mouseMoveEvent(event);
        return;
    }
    if (state() == NoState && event->buttons() != Qt::NoButton)
        setState(DraggingState);
    // The dragging state begins with the first move, the drag itself only beyond the platform
    // distance. With a distance of 10, a move by (4, 6) gives 10 and is still a click, while (4,
    // 7) gives 11 and starts the drag.
    if (state() == DraggingState &&
        (event->pos() - m_pressPosition).manhattanLength() > QApplication::startDragDistance())
        StartDrag();
}

QModelIndexList TProjectTree::DraggedIndexes() const
{
    // In multi-selection mode the selected files are dragged, whichever row was pressed; otherwise
    // it is the pressed row alone, selected or not.
    if (m_project->IsMultiSelectionMode())
        return m_project->GetSelectedFileItemIndexes();
    if (m_pressedIndex.isValid())
        return {QModelIndex(m_pressedIndex)};
    return {};
}

QModelIndexList TProjectTree::selectedIndexes() const
{
    // While dragging, callers in the view get the rows being dragged, which in single mode can
    // differ from the selected row.
    if (state() == DraggingState)
        return DraggedIndexes();
    return TTreeView::selectedIndexes();
}

void TProjectTree::StartDrag()
{
    const QModelIndexList indexes = DraggedIndexes();
    QMimeData* data = m_project->mimeData(indexes);
    // Without data there is no drag, but the state and the press are still reset below.
    if (data) {
        QRect united;
        QList<QPair<QModelIndex, QRect>> kept;
        for (const QModelIndex& index : indexes) {
            const QRect rect = visualRect(index);
            // Rows scrolled out of view are left out of the picture; they remain part of the
            // dragged data.
            if (rect.intersects(viewport()->rect())) {
                kept.append({index, rect});
                united |= rect;
            }
        }
        united &= viewport()->rect();
        // If no row is visible the united rectangle is empty, and a picture of one transparent
        // pixel stands in, because a painter cannot work on a pixmap without size.
        QPixmap picture(united.size().isEmpty() ? QSize(1, 1) : united.size());
        picture.fill(Qt::transparent);
        {
            // The inner block ends the painter before the picture is handed to the drag.
            QPainter painter(&picture);
            QStyleOptionViewItem option = viewOptions();
            option.state |= QStyle::State_Selected;
            for (const auto& [index, rect] : kept) {
                // Moves the row from viewport to picture coordinates: if the united area starts at
                // y 40, a row at y 60 is painted at y 20.
                option.rect = rect.translated(-united.topLeft());
                itemDelegate(index)->paint(&painter, option, index);
            }
        }
        TDragParameters parameters;
        parameters.source = this;
        parameters.picture = picture;
        auto* drag = new TDrag(parameters, data);
        drag->setPixmap(picture);
        // Keeps the picture under the cursor where it was grabbed: a press at (30, 65) with the
        // area starting at (0, 40) gives (30, 25).
        drag->setHotSpot(m_pressPosition - united.topLeft());
        // Returns when the drag has ended. The press is cleared after it, since DraggedIndexes
        // still needs it in single mode while the drag runs.
        drag->exec(m_project->supportedDragActions(), Qt::CopyAction);
    }
    setState(NoState);
    m_pressedIndex = QPersistentModelIndex();
}

TFileGroup* TProjectTree::TargetGroup(const QPoint& position) const
{
    // Climbs from the row under the cursor through its parents, so a file inside a folder still
    // finds its group. The result is null only if the project has no group at all.
    for (QModelIndex index = indexAt(position); index.isValid(); index = index.parent())
        if (TFileGroup* group = m_project->FileGroupOfIndex(index))
            return group;
    return m_project->FileGroups().empty() ? nullptr : m_project->FileGroups().back().get();
}

void TProjectTree::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags without URLs are not accepted.
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    PendingDropAction() = event->dropAction();
}

void TProjectTree::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (TDocMimeData::HasFileGroup(*data)) {
        // Rows of the project do not move between groups here, so their drop is refused rather than shown as a move
        // that changes nothing.
        event->setDropAction(Qt::IgnoreAction);
    } else if (data->hasUrls()) {
        event->setDropAction(event->proposedAction());
    } else {
        event->setDropAction(Qt::IgnoreAction);
    }
    // The event is accepted in every branch; a refusal is expressed by the ignore action alone.
    event->accept();
    PendingDropAction() = event->dropAction();
}

void TProjectTree::dropEvent(QDropEvent* event)
{
    // Nothing is inserted during the drop itself. Events that IsDropToPost turns down have no
    // effect here.
    if (IsDropToPost(event)) {
        PostDropEvent(this, event);
        return;
    }
}

void TProjectTree::_postedDropEvent(TMimeDataPtr mimeData)
{
    // The stored drop event is needed as well as the data, since its position decides the target
    // group.
    if (!mimeData || !mimeData->dropEvent)
        return;
    const QPoint position = mimeData->dropEvent->pos();
    TFileGroup* target = TargetGroup(position);
    if (!target)
        return;
    // Rows of the project's own drag stay in their group.
    if (TDocMimeData::HasFileGroup(*mimeData))
        return;
    TDocManager* manager = TDocManager::GetInstance();
    if (!manager)
        return;
    TDocViewPlacement placement(target->Key());
    placement.kind = TDocViewPlacement::kInFileGroup;
    placement.index = TDocViewPlacement::kIndexKeepTabGroupEmpty;
    // Each dropped file of a known kind joins the group as a permanent closed entry; the first one is shown.
    QVector<TFileItemId> ids;
    // Must be paired with endInsertFileItems below, so nothing between the two may return early. A
    // file that yields a null key is just left out of the list.
    m_project->beginInsertFileItems(0, placement);
    for (const QUrl& url : mimeData->urls()) {
        const TFileName file(url.toLocalFile());
        if (url.isLocalFile() && manager->FindFactoryForFile(file, false, nullptr))
            if (const TFileItemId key = m_project->InsertFileItemFromFileNameUnion(TFileNameUnion(file), false);
                !key.isNull())
                ids.append(key);
    }
    // All files are inserted by now; this only shortens the list passed on. Three dropped files
    // leave one id, unless the tag is present with its flag set, in which case all three are
    // passed.
    const TCallStackTagScope* tag = FindCallStackTag(TTypeId::Of<kForceViewForAllDocuments_tag>());
    if (!(tag && tag->IsFlagSet()) && ids.size() > 1)
        ids.resize(1);
    m_project->endInsertFileItems(ids, {});
}

TProjectView::TProjectView(QWidget* parent, TProject* project)
    : TToolPanel(nullptr, "ProjectRegistry", "MenuBarProjectWindow", ProjectContent()), m_project(project)
{
    setParent(parent);
    setObjectName(QStringLiteral("ProjectWindow"));
    setWhatsThis(tr("Project View") + MakeHelpLinkText(QStringLiteral("project_view")));
    setContextMenuPolicy(Qt::NoContextMenu);

    auto* central = new QFrame(this);
    auto* grid = new QGridLayout(central);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    m_tree = new TProjectTree(central, project);
    m_tree->setProperty(kBackgroundIconProperty, GetNamedIcon(QStringLiteral("project 32")));
    m_tree->setProperty(kBackgroundIconCaptionProperty, QString());
    m_tree->setProperty(kBackgroundDisplayOptionsProperty, 10);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_tree->setRootIsDecorated(true);
    // The header is in place before the model, so the sections that arrive with the model already
    // belong to it.
    m_tree->setHeader(new TViewHorizontalHeader(m_tree, kProjectColumns));
    m_tree->setModel(project);
    // Has to follow setModel, which gives the view a new selection model of its own. Sharing the
    // project's one makes the view and the project agree on the current row.
    m_tree->setSelectionModel(project->SelectionModel());
    m_tree->header()->setMinimumSectionSize(kStatusColumnWidth);
    // The last column is a narrow status column and would otherwise grow to fill the spare width.
    m_tree->header()->setStretchLastSection(false);
    connect(project, &TProject::signalRebuiltModel, this, &TProjectView::_OnRebuildProject);
    InstallStatusDelegates();

    m_findBar = new ItemViewFindWidget(central);
    m_findBar->SetItemView(m_tree);
    grid->addWidget(m_tree, 1, 0);
    grid->addWidget(m_findBar, 2, 0);
    setCentralWidget(central);
    setMinimumSize(40, 40);

    auto* toolBar = new QToolBar(this);
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, toolBar);
    QAction* sort = toolBar->addAction(GetNamedIcon(QStringLiteral("group 16")), tr("Sort Files by Type"));
    sort->setCheckable(true);
    sort->setChecked(project->GetDisplayMode() == 1);
    // The triggered signal comes from the user's action and not from setChecked, so setting the
    // initial state above calls nothing back.
    connect(sort, &QAction::triggered, project, &TProject::_SortByFileType);
    QAction* multi = toolBar->addAction(GetNamedIcon(QStringLiteral("select_multi 16")),
                                        tr("Select Multiple Files (for Drag and Drop)"));
    multi->setCheckable(true);
    multi->setChecked(project->IsMultiSelectionMode());
    connect(multi, &QAction::triggered, this, &TProjectView::_SetMultiSelectionMode);
    toolBar->addSeparator();
    QAction* rename = toolBar->addAction(GetNamedIcon(QStringLiteral("rename 16")), tr("Rename Selected File Group"));
    connect(rename, &QAction::triggered, project, &TProject::_LetUserRenameCurrentFileGroup);
    // The two checkable buttons form one visual group: sort gets position 2 and multi-selection 4,
    // while rename stays outside it.
    int position = 2;
    for (QAction* action : {sort, multi, rename})
        if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action))) {
            button->setAutoRaise(false);
            if (action != rename) {
                button->setProperty("_cm_Group", true);
                button->setProperty("_cm_GroupPosition", position);
                position += 2;
            }
        }

    // A null item id means the group itself was inserted. The tree scrolls only if the row is not
    // wholly visible, so a row cut off at the edge is centred too.
    connect(project, &TProject::signalFileGroupInsertion, this,
            [this](const TFileGroupId& group, const TFileItemId& item) {
                const QModelIndex index =
                    item.isNull() ? m_project->ModelIndexOfFileGroup(group) : m_project->ModelIndexOfFileItem(item);
                if (index.isValid() && !m_tree->viewport()->rect().contains(m_tree->visualRect(index)))
                    m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
            });
    // The model may have been filled before the signal was connected, so the layout is applied
    // once by hand.
    _OnRebuildProject();
}

void TProjectView::InstallStatusDelegates()
{
    struct TRow {
        int column;
        const char* checked;
        const char* unchecked;
    };
    for (const TRow& row :
         {TRow{1, "cancel 12", nullptr}, TRow{2, "pin 12", "clock 12"}, TRow{3, "check 12", nullptr}}) {
        // The view does not own its column delegates, so the previous one is deleted before it is
        // replaced. On the first call this deletes a null pointer, which does nothing.
        delete m_tree->itemDelegateForColumn(row.column);
        auto* delegate = new TCheckBoxItemDelegate(m_tree, false);
        delegate->m_checked = StatusPixmap(row.checked);
        if (row.unchecked)
            delegate->m_unchecked = StatusPixmap(row.unchecked);
        else {
            // A transparent pixmap of the same size shows an unchecked cell as blank; only column
            // 2 has a picture for both states.
            delegate->m_unchecked = QPixmap(12, 12);
            delegate->m_unchecked.fill(Qt::transparent);
        }
        delegate->m_uncheckedDisabled = delegate->m_unchecked;
        // Only column 2 shows a faded mark when disabled; the others look the same in both states.
        delegate->m_checkedDisabled = row.column == 2 ? DisabledPixmap(delegate->m_checked) : delegate->m_checked;
        m_tree->setItemDelegateForColumn(row.column, delegate);
    }
}

void TProjectView::_OnRebuildProject()
{
    // A rebuilt model has new columns, which start with the header's defaults.
    QHeaderView* header = m_tree->header();
    for (const TViewColumnInfo* entry = kProjectColumns; entry->column >= 0; ++entry) {
        // The table is in ascending order, so once a column is missing from the header the later
        // ones are missing too.
        if (entry->column >= header->count())
            break;
        header->setSectionResizeMode(entry->column, QHeaderView::ResizeMode(entry->resizeMode));
        if (entry->width > 0)
            header->resizeSection(entry->column, entry->width);
    }
    // Expanding comes before the resize, because fitting a column to its contents considers only
    // rows that are laid out, not those in collapsed branches.
    m_tree->expandAll();
    m_tree->scrollTo(m_project->SelectionModel()->currentIndex());
    m_tree->resizeColumnToContents(0);
}

void TProjectView::_SetMultiSelectionMode(bool on)
{
    if (on == m_project->IsMultiSelectionMode())
        return;
    // The project changes first, as the tree's handlers ask it for the mode and do not keep a
    // copy.
    m_project->_SetMultiSelectionMode(on);
    m_tree->setSelectionMode(on ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    m_tree->viewport()->update();
    m_tree->setFocus(Qt::OtherFocusReason);
}

QSize TProjectView::sizeHint() const
{
    if (DockState() != kDocked && DockState() != kDockedWithoutFrame)
        return QSize(250, 300);
    return TToolPanel::sizeHint();
}

QSize TProjectView::minimumSizeHint() const
{
    // Raises each dimension to at least 200 on its own: a base hint of 120 by 260 becomes 200 by
    // 260.
    return TToolPanel::minimumSizeHint().expandedTo(QSize(200, 200));
}

void TProjectView::changeEvent(QEvent* event)
{
    TToolPanel::changeEvent(event);
    // The tree is tested because a style change can arrive while the constructor is still running,
    // before the tree exists.
    if (event->type() == QEvent::StyleChange && m_tree)
        InstallStatusDelegates();
}
