/*
 * Manages the checked tabs of a file tab group and what dragging them carries. The set of uuids
 * m_selection is the one source of truth; the boxes on the tabs and the selection box are brought
 * into line after each change, and signalUpdatedTabSelection tells the listeners. A selection
 * holds tabs of one document kind: the first checked tab sets the kind, and only tabs of that kind
 * then get a box. Starting a selection here clears those of the other groups.
 */
#include "qtx/application/gui_application.h"
#include "qtx/docking/file_tab_group.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_mime_data.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/project/project.h"
#include "qtx/windows/edit_area.h"

#include <QCheckBox>
#include <QTabBar>

namespace {

// Ties a box to its tab by uuid rather than by index, which changes when tabs are moved or closed.
constexpr const char* kUuidProperty = "_cm_Uuid";
constexpr int kTabCheckBoxSize = 16;

// The call is queued, so the message appears after the current handler has returned. The slot is
// found by name at run time: renaming it or changing its parameters breaks this without a compile
// error.
void ShowTemporaryMessage(const QString& text)
{
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        QMetaObject::invokeMethod(application, "_TempInfoMessage", Qt::QueuedConnection, Q_ARG(QString, text),
                                  Q_ARG(int, 2000));
}

// Falls back to the global edit area when the widget has none among its parents.
TEditArea* EditAreaAbove(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* area = qobject_cast<TEditArea*>(const_cast<QWidget*>(w)))
            return area;
    return TEditArea::GetEditArea();
}

} // namespace

// Returns 0 when the tab has no item in this file group; CountTabsOfKind() counts nothing for 0.
int TFileTabGroup::KindOfTab(int index) const
{
    TProject* project = TProject::GetInstance();
    const TFileItem* item = project ? project->FindFileItem(TabUuid(index), m_fileGroupId) : nullptr;
    return item ? item->docType : 0;
}

int TFileTabGroup::SelectionKind() const
{
    TProject* project = TProject::GetInstance();
    if (m_selection.isEmpty() || !project)
        return 0;
    // Any member can stand for the whole selection, as all are of one kind.
    const TFileItem* item = project->FindFileItem(*m_selection.begin());
    return item ? item->docType : 0;
}

int TFileTabGroup::CountTabsOfKind(int kind) const
{
    int count = 0;
    for (int i = 0; kind && i < tg_numTabs(); ++i)
        count += KindOfTab(i) == kind;
    return count;
}

void TFileTabGroup::RemoveTabCheckBoxes()
{
    for (int i = 0; i < tg_numTabs(); ++i)
        if (QWidget* button = TabBar()->tabButton(i, QTabBar::LeftSide)) {
            // The bar does not delete a button it gives up. The deletion is deferred because this
            // may run inside the clicked signal of the very box being removed.
            TabBar()->setTabButton(i, QTabBar::LeftSide, nullptr);
            button->deleteLater();
        }
}

// Existing boxes are reused, and tabs of another kind are skipped. With tabs of the kinds 1, 1 and
// 2 and the first one checked, the first two show a box.
void TFileTabGroup::UpdateTabCheckBoxes()
{
    if (m_selection.isEmpty()) {
        RemoveTabCheckBoxes();
        return;
    }
    const int kind = SelectionKind();
    for (int i = 0; i < tg_numTabs(); ++i) {
        if (KindOfTab(i) != kind)
            continue;
        auto* box = qobject_cast<QCheckBox*>(TabBar()->tabButton(i, QTabBar::LeftSide));
        if (!box) {
            box = new QCheckBox(TabBar());
            box->setFocusPolicy(Qt::NoFocus);
            // A box without text takes the size of its indicator, whatever the style's label spacing.
            box->setFixedSize(kTabCheckBoxSize, kTabCheckBoxSize);
            box->setProperty(kUuidProperty, TabUuid(i));
            // Connected to clicked, which setChecked() does not emit, so the update below cannot
            // call back into the slot.
            connect(box, &QCheckBox::clicked, this, &TFileTabGroup::_FileItemCheckBoxClicked);
            TabBar()->setTabButton(i, QTabBar::LeftSide, box);
        }
        box->setChecked(m_selection.contains(TabUuid(i)));
    }
}

// With three tabs of the selected kind, one checked tab gives the partial state and three give the
// checked state.
void TFileTabGroup::UpdateSelectionBox()
{
    if (!m_selectionBox)
        return;
    if (m_selection.isEmpty())
        m_selectionBox->setCheckState(Qt::Unchecked);
    else
        m_selectionBox->setCheckState(CountTabsOfKind(SelectionKind()) == m_selection.size() ? Qt::Checked
                                                                                             : Qt::PartiallyChecked);
}

// An empty selection starts with the current tab, a partial one grows to all tabs of its kind, and
// a full one is cleared. With three tabs of a kind and one checked, the first click checks all
// three and the second none.
void TFileTabGroup::_TabBarCheckBoxClicked()
{
    if (!m_selectionBox)
        return;
    const QSet<QUuid> before = m_selection;
    if (m_selection.isEmpty()) {
        const int current = tg_currentIndex();
        TDocView* view = DocViewAt(current);
        TProject* project = TProject::GetInstance();
        const TFileItem* item = project ? project->FindFileItem(TabUuid(current), m_fileGroupId) : nullptr;
        TDocFactory* factory = item ? TDocManager::GetInstance()->GetFactory(item->docType) : nullptr;
        if (!view) {
            ShowTemporaryMessage(tr("There is no file to select"));
            // Set back by hand, because a click changes the state of a check box by itself.
            m_selectionBox->setCheckState(Qt::Unchecked);
            return;
        }
        if (!factory || !factory->flags.checkableTabs) {
            ShowTemporaryMessage(tr("The active file cannot be selected."));
            m_selectionBox->setCheckState(Qt::Unchecked);
            return;
        }
        m_selection.insert(TabUuid(current));
    } else {
        const int kind = SelectionKind();
        if (CountTabsOfKind(kind) == m_selection.size())
            m_selection.clear();
        else
            for (int i = 0; i < tg_numTabs(); ++i)
                if (KindOfTab(i) == kind)
                    m_selection.insert(TabUuid(i));
    }
    UpdateTabCheckBoxes();
    UpdateSelectionBox();
    if (before.isEmpty())
        EditAreaAbove(this)->ClearOtherTabSelections(this);
    if (m_selection != before)
        emit signalUpdatedTabSelection(m_selection);
}

// Relies on sender(), so it works only when called through the box's signal.
void TFileTabGroup::_FileItemCheckBoxClicked()
{
    if (auto* box = qobject_cast<QCheckBox*>(sender()))
        ToggleItemCheck(box->property(kUuidProperty).toUuid());
}

void TFileTabGroup::ToggleItemCheck(const QUuid& uuid)
{
    const int index = TabIndexOfUuid(uuid);
    if (index < 0)
        return;
    auto* box = qobject_cast<QCheckBox*>(TabBar()->tabButton(index, QTabBar::LeftSide));
    // A tab without a box is of another kind or no selection has started, so it is left alone.
    // This keeps the selection to one kind.
    if (!box)
        return;
    // remove() returns false when the uuid was not in the set, in which case it is added.
    if (!m_selection.remove(uuid))
        m_selection.insert(uuid);
    box->setChecked(m_selection.contains(uuid));
    UpdateSelectionBox();
    if (m_selection.isEmpty())
        RemoveTabCheckBoxes();
    emit signalUpdatedTabSelection(m_selection);
}

void TFileTabGroup::ToggleTabCheck(int index)
{
    if (index < 0 || index >= tg_numTabs())
        return;
    if (!m_selection.isEmpty()) {
        ToggleItemCheck(TabUuid(index));
        return;
    }
    // ToggleItemCheck() needs an existing box, so the first tab of a selection is added here and
    // the boxes are made afterwards.
    EditAreaAbove(this)->ClearOtherTabSelections(this);
    m_selection.insert(TabUuid(index));
    UpdateTabCheckBoxes();
    UpdateSelectionBox();
    emit signalUpdatedTabSelection(m_selection);
}

void TFileTabGroup::ClearSelection()
{
    if (m_selection.isEmpty())
        return;
    m_selection.clear();
    UpdateTabCheckBoxes();
    UpdateSelectionBox();
    TProject* project = TProject::GetInstance();
    // A group that is not active stays silent, so clearing it does not tell listeners that the
    // active group's selection is empty.
    if (project && project->ActiveFileGroupKey() == m_fileGroupId)
        emit signalUpdatedTabSelection(m_selection);
}

void TFileTabGroup::DropSelectionOfRemovedTabs()
{
    bool dropped = false;
    for (auto it = m_selection.begin(); it != m_selection.end();)
        if (TabIndexOfUuid(*it) < 0) {
            it = m_selection.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    if (!dropped) {
        // The tab count can change without a checked tab going. If the unchecked one of three tabs
        // of a kind is closed, two of two are checked and the box turns from partial to checked.
        UpdateSelectionBox();
        return;
    }
    UpdateSelectionBox();
    if (m_selection.isEmpty())
        RemoveTabCheckBoxes();
    emit signalUpdatedTabSelection(m_selection);
}

// Returns a new object, or null for a tab without a view. A dragged tab takes the other checked
// tabs along only if it is checked itself; otherwise it travels alone, with its present place.
QMimeData* TFileTabGroup::tg_tabMimeData(int index) const
{
    TDocView* view = DocViewAt(index);
    if (!view)
        return nullptr;
    const QUuid uuid = TabUuid(index);
    TProject* project = TProject::GetInstance();
    if (m_selection.size() > 1 && m_selection.contains(uuid) && project) {
        // The files of every checked tab travel together, in tab order.
        QVector<TFileName> files;
        QVector<QUuid> documents;
        for (const QUuid& tab : TabBar()->TabUuids()) {
            const TFileItem* item = m_selection.contains(tab) ? project->FindFileItem(tab) : nullptr;
            if (!item)
                continue;
            // An item can add several file names but adds only one document id, so the two lists
            // cannot be matched by index.
            files += item->fileNames.ToVector();
            documents.append(item->documentId);
        }
        auto* data = new TDocMimeData(files);
        data->m_docIds = documents;
        data->SetFileGroup(m_fileGroupId);
        return data;
    }
    TDocViewPlacement placement;
    placement.kind = TDocViewPlacement::kInTabGroup;
    placement.fileGroupId = m_fileGroupId;
    placement.tabGroupKey = m_key;
    placement.index = index;
    return new TDocViewMimeData(view, placement);
}
