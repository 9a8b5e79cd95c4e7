/*
 * Lists the modified documents of the project as checkable rows under their file groups and saves
 * the checked ones. Showing the page, a filter button or a document's change of status ends in
 * fillList, which rebuilds the tree from the project. The rows are the only place where the
 * current checks live, so CheckedIds reads them back before each rebuild and m_rememberedChecks
 * bridges lists without a checked row. _Save works from the same ids, so a document that the
 * filter hides isn't saved.
 */
#include "shell/backstage/backstage_save_all_page.h"

#include "qtx/application/gui_application.h"
#include "qtx/backstage/backstage_view.h"
#include "qtx/dialogs/form.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/document.h"
#include "qtx/project/project.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/windows/app_main_window.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Guards fillList against the calls that its own changes of the filter buttons raise.
int fillDepth = 0;

// Holds the file item's key on document rows only. Group rows and the placeholder row have none,
// which is how the code tells them apart.
constexpr int kIdRole = Qt::UserRole + 1;

TProject* Project()
{
    TDocManager* manager = TDocManager::GetInstance();
    return manager ? manager->GetProject() : nullptr;
}

// Looks at all documents of the manager, not at the project's file items as fillList does. Without
// a manager nothing counts as modified.
bool AnyDocumentModified()
{
    TDocManager* manager = TDocManager::GetInstance();
    if (!manager)
        return false;
    for (TDocument* document : manager->GetDocuments())
        if (document->IsModified())
            return true;
    return false;
}

} // namespace

void Ui::Backstage_SaveAll::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "Backstage_SaveAll", .title = tr("Save All"), .size = {637, 554}},
          Grid{{
                   Column{
                       CONTROL(groupBox)
                           .Text(tr("Show"))
                           .Holds(Column{
                               CONTROL(m_currentProjectOnly).Text(tr("Active File Group")),
                               CONTROL(m_all).Text(tr("All Files")).Checked(),
                               CONTROL(m_wavesOnly).Text(tr("Audio Files")),
                               CONTROL(m_montagesOnly).Text(tr("Audio Montages")),
                               CONTROL(m_othersOnly).Text(tr("Other Files")),
                           }),
                       Spacer(20, 303, QSizePolicy::Minimum, QSizePolicy::Expanding),
                   }
                       .Margins(0)
                       .At(0, 0),
                   Column{
                       CONTROL(m_files)
                           .Items({tr("Name"), tr("Path")})
                           .WhatsThis(tr(
                               "List of all open files with unsaved changes. Click on a file to select it for saving."))
                           .Policy(QSizePolicy::Expanding, QSizePolicy::Expanding)
                           .Grow(),
                       Row{Spacer(348, 20, QSizePolicy::Expanding, QSizePolicy::Minimum),
                           CONTROL(m_save).Text(tr("Save"))},
                   }
                       .Spacing(8)
                       .At(0, 1),
               }}
              .Spacing(10, -1)
              .ColumnStretch({0, 1}));
    form->setMinimumSize(637, 445);
    m_files->headerItem()->setTextAlignment(0, Qt::AlignCenter);
    m_files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_files->setTabKeyNavigation(false);
    // Files are chosen by their check boxes alone, so row selection is turned off.
    m_files->setSelectionMode(QAbstractItemView::NoSelection);
    m_files->header()->setStretchLastSection(true);
    m_save->setMinimumHeight(45);
    m_save->setIcon(QIcon(QStringLiteral(":/icons/save_all 24.png")));
    m_save->setIconSize({32, 32});
    // A click on the button itself saves, while its arrow opens the menu with the two actions that
    // the constructor adds.
    m_save->setPopupMode(QToolButton::MenuButtonPopup);
    m_save->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_save->setProperty("SplitButtonHorzLayout", true);
}

// The filter buttons are connected after setupUi has checked m_all, so building the page doesn't
// fill the list. The first fill comes with showEvent.
TBackstageSaveAllPage::TBackstageSaveAllPage(QWidget* view) : TBackstagePage(view, false)
{
    setupUi(this);
    setWindowTitle(tr("Save All"));
    SetIcon(GetNamedIcon(QStringLiteral("save_all 16")));
    connect(m_currentProjectOnly, &QCheckBox::toggled, this, &TBackstageSaveAllPage::_CurrentProject);
    connect(m_montagesOnly, &QRadioButton::toggled, this, &TBackstageSaveAllPage::_MontagesOnly);
    connect(m_wavesOnly, &QRadioButton::toggled, this, &TBackstageSaveAllPage::_WavesOnly);
    connect(m_othersOnly, &QRadioButton::toggled, this, &TBackstageSaveAllPage::_OtherFiles);
    connect(m_all, &QRadioButton::toggled, this, &TBackstageSaveAllPage::_ShowAll);
    connect(m_files, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // Only the check box column matters. Changes made during a fill are skipped too, because
        // fillList updates the buttons itself once the tree is complete.
        if (column != 0 || fillDepth > 0)
            return;
        // A group item checks or unchecks its documents.
        const QSignalBlocker blocker(m_files);
        for (int i = 0; i < item->childCount(); ++i)
            item->child(i)->setCheckState(0, item->checkState(0));
        _EnableButtons();
    });
    m_saveAction = new QAction(tr("Save"), this);
    m_saveAndCloseAction = new QAction(tr("Save and Close Files"), this);
    m_save->addAction(m_saveAction);
    m_save->addAction(m_saveAndCloseAction);
    // The lambda drops the checked flag that triggered carries. Connected directly, that flag
    // would arrive as closeAfterSaving.
    connect(m_saveAction, &QAction::triggered, this, [this] { _Save(); });
    connect(m_save, &QToolButton::clicked, m_saveAction, &QAction::trigger);
    connect(m_saveAndCloseAction, &QAction::triggered, this, &TBackstageSaveAllPage::_SaveAndClose);
    // The connections to the main window and the document manager are made only here, so both must
    // exist before the page does for it to follow their changes.
    if (TAppMainWindow* window = TAppMainWindow::GetInstance())
        connect(window, &TAppMainWindow::signalUpdatedTabSelection, this, &TBackstageSaveAllPage::_UpdatedTabSelection);
    if (TDocManager* manager = TDocManager::GetInstance())
        connect(manager, &TDocManager::signalDocumentUpdatedChangeStatus, this,
                &TBackstageSaveAllPage::_DocumentUpdatedChangeStatus);
}

TBackstageSaveAllPage::~TBackstageSaveAllPage() = default;

// The given document plays no part: one modified document anywhere enables the entry.
bool TBackstageSaveAllPage::IsEnabledFor(TDocument*)
{
    return AnyDocumentModified();
}

void TBackstageSaveAllPage::showEvent(QShowEvent* event)
{
    reload();
    TBackstagePage::showEvent(event);
}

// _Save doesn't test whether anything is checked, so the key has to respect the button's state
// here.
void TBackstageSaveAllPage::_bp_userHasPressedReturn()
{
    if (m_save->isEnabled())
        _Save(false);
}

// Partly checked rows don't count, and neither do documents that the current filter leaves out, as
// they have no row.
QSet<QUuid> TBackstageSaveAllPage::CheckedIds() const
{
    QSet<QUuid> ids;
    for (QTreeWidgetItemIterator it(m_files); *it; ++it)
        if ((*it)->data(0, kIdRole).isValid() && (*it)->checkState(0) == Qt::Checked)
            ids.insert((*it)->data(0, kIdRole).toUuid());
    return ids;
}

void TBackstageSaveAllPage::reload()
{
    // TODO(qtx): bring the modified states up to date first, once documents can be told to do so before saving.
    TAppMainWindow* main = TAppMainWindow::GetInstance();
    // The selected tabs decide what is checked at first. Without a main window, an edit area or a
    // selection the set is empty and every row gets checked below.
    const QSet<QUuid> ids = main && main->EditArea() ? main->EditArea()->GetTabSelection() : QSet<QUuid>();
    fillList(ids, true);
    if (ids.isEmpty())
        _SelectAll();
    TSingleShotTimer::CallLater(m_save, "setFocus", kDelayQueued);
}

// Rebuilds the tree. The ids are the file items to check; an empty set means keeping the present
// checks. With adoptKind the kind filter is switched to suit the ids first, which only happens for
// audio files and montages.
void TBackstageSaveAllPage::fillList(const QSet<QUuid>& ids, bool adoptKind)
{
    // Checking a filter button further down raises toggled, whose slot calls refilter and so comes
    // back here. The nested call returns at once, and the outer one reads the new filter state
    // afterwards.
    if (fillDepth++ > 0) {
        --fillDepth;
        return;
    }
    // The ids come first, then the checks in the tree, then the last set that wasn't empty. If
    // audio file A is checked and the filter goes to montages, A is remembered; if nothing gets
    // checked there, going back to all files finds no checks and checks A again.
    QSet<QUuid> checked = ids;
    if (checked.isEmpty())
        checked = CheckedIds();
    if (checked.isEmpty())
        checked = m_rememberedChecks;
    else
        m_rememberedChecks = checked;

    TProject* project = Project();
    TDocManager* manager = TDocManager::GetInstance();
    if (!ids.isEmpty() && adoptKind && project)
        if (const TFileItem* item = project->FindFileItem(*ids.begin()))
            if (const TDocument* document = item->Document(); document && document->GetFactory()) {
                const QByteArray name = document->GetFactory()->GetKindName();
                if (name == "Wave")
                    m_wavesOnly->setChecked(true);
                else if (name == "AudioMontage")
                    m_montagesOnly->setChecked(true);
            }

    // An empty list lets every kind through. A document whose kind is in none of these lists
    // therefore shows up only under All Files.
    QByteArrayList kinds;
    if (m_wavesOnly->isChecked())
        kinds = {"Wave"};
    else if (m_montagesOnly->isChecked())
        kinds = {"AudioMontage"};
    else if (m_othersOnly->isChecked())
        kinds = {"Batch", "DvdAudio", "BasicAudioCd", "Podcast", "Script"};
    // Null means that all file groups are listed.
    const TFileGroup* onlyGroup = m_currentProjectOnly->isChecked() && project ? project->ActiveFileGroup() : nullptr;

    // The old checks are lost here, so they have to be read before this line.
    m_files->clear();
    int listed = 0;
    if (project && manager) {
        struct TGroupRows {
            const TFileGroup* group;
            QList<QTreeWidgetItem*> rows;
        };
        // The rows are gathered per group before any group item is made, because the number of
        // groups that have rows decides the shape of the tree.
        QList<TGroupRows> groups;
        for (const std::unique_ptr<TFileGroup>& group : project->FileGroups()) {
            if (onlyGroup && group.get() != onlyGroup)
                continue;
            TGroupRows entry{group.get(), {}};
            for (const std::unique_ptr<TFileItem>& item : group->Items()) {
                TDocument* document = item->Document();
                if (!document || !document->IsModified() || !document->GetFactory())
                    continue;
                if (!kinds.isEmpty() && !kinds.contains(document->GetFactory()->GetKindName()))
                    continue;
                auto* row = new QTreeWidgetItem({document->GetDisplayName(TDocument::kKeepExtension),
                                                 QDir::toNativeSeparators(document->GetFileNameAt(0).ToQString())});
                row->setIcon(0, document->GetFactory()->GetIcon(m_files));
                row->setData(0, kIdRole, item->key);
                row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                row->setCheckState(0, checked.contains(item->key) ? Qt::Checked : Qt::Unchecked);
                entry.rows.append(row);
            }
            // Groups without a matching document get no item. All rows of the others are handed to
            // a group item below, which then owns them.
            if (!entry.rows.isEmpty())
                groups.append(entry);
        }
        QTreeWidgetItem* top = nullptr;
        // With rows in two groups, both go below a common All Files item; with rows in one, that
        // group stands at the top level by itself.
        if (groups.size() > 1) {
            top = new QTreeWidgetItem({tr("All Files")});
            top->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
            m_files->addTopLevelItem(top);
        }
        for (const TGroupRows& entry : groups) {
            auto* groupItem = new QTreeWidgetItem({entry.group->Name()});
            // With auto-tristate a group's check state is worked out from its children, so none is
            // set here.
            groupItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
            groupItem->addChildren(entry.rows);
            listed += entry.rows.size();
            if (top)
                top->addChild(groupItem);
            else
                m_files->addTopLevelItem(groupItem);
        }
        m_files->expandAll();
        m_files->resizeColumnToContents(0);
    }
    _EnableButtons();
    if (listed == 0) {
        auto* empty = new QTreeWidgetItem({tr("No Modified Files")});
        // Without flags the placeholder can be neither checked nor clicked.
        empty->setFlags(Qt::NoItemFlags);
        m_files->addTopLevelItem(empty);
    }
    m_files->viewport()->update();
    // Every path past the guard must reach this line. A return in between would leave the depth
    // above zero and turn all later fills away.
    --fillDepth;
}

// With the tree's signals blocked the itemChanged handler doesn't run once per row, so the buttons
// are updated once at the end.
void TBackstageSaveAllPage::SetAllChecks(bool checked)
{
    const QSignalBlocker blocker(m_files);
    for (QTreeWidgetItemIterator it(m_files); *it; ++it)
        (*it)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    _EnableButtons();
}

// Both filters are set with their signals blocked, so the list is rebuilt once by refilter instead
// of once per changed button.
void TBackstageSaveAllPage::showFileGroup(const QUuid& fileGroup)
{
    TProject* project = Project();
    {
        const QSignalBlocker blocker(m_currentProjectOnly);
        m_currentProjectOnly->setChecked(project && project->ActiveFileGroupKey() == fileGroup);
    }
    const QSignalBlocker blocker(m_all);
    m_all->setChecked(true);
    refilter();
}

// The document is added to the current checks, so one that has just been modified appears checked.
// One that has just been saved drops out, because fillList lists modified documents only. A hidden
// page can ignore the signal, since showEvent reloads.
void TBackstageSaveAllPage::_DocumentUpdatedChangeStatus(const TDocSessionId& id)
{
    TDocManager* manager = TDocManager::GetInstance();
    TDocument* document = manager ? manager->GetDocument(id) : nullptr;
    if (!document || !isVisible())
        return;
    QSet<QUuid> ids = CheckedIds();
    if (TProject* project = Project())
        if (const TFileItem* item = project->FindFileItemOfDocument(document->GetId()))
            ids.insert(item->key);
    fillList(ids, false);
}

// Only adds checks: rows whose tab is no longer selected keep theirs.
void TBackstageSaveAllPage::_UpdatedTabSelection(const QSet<QUuid>& ids)
{
    if (!isVisible())
        return;
    const QSignalBlocker blocker(m_files);
    for (QTreeWidgetItemIterator it(m_files); *it; ++it)
        if (ids.contains((*it)->data(0, kIdRole).toUuid()))
            (*it)->setCheckState(0, Qt::Checked);
    _EnableButtons();
}

// The slot is named by a string, so renaming _EnableButtonsEx means changing it here too. Without
// an application the update runs directly.
void TBackstageSaveAllPage::_EnableButtons()
{
    if (TApplication* application = TApplication::GetInstance())
        application->PostCall(this, "_EnableButtonsEx");
    else
        _EnableButtonsEx();
}

void TBackstageSaveAllPage::_EnableButtonsEx()
{
    m_save->setEnabled(!CheckedIds().isEmpty());
}

void TBackstageSaveAllPage::_ActivateSubPage(QAction*)
{
    reload();
}

void TBackstageSaveAllPage::_CurrentProject(bool)
{
    refilter();
}

// Changing the radio button toggles two of them, the old one off and the new one on. Reacting to
// the checked one alone rebuilds the list once; the other radio slots do the same.
void TBackstageSaveAllPage::_MontagesOnly(bool on)
{
    if (on)
        refilter();
}

void TBackstageSaveAllPage::_WavesOnly(bool on)
{
    if (on)
        refilter();
}

void TBackstageSaveAllPage::_ShowAll(bool on)
{
    if (on)
        refilter();
}

void TBackstageSaveAllPage::_OtherFiles(bool on)
{
    if (on)
        refilter();
}

void TBackstageSaveAllPage::_SelectAll()
{
    SetAllChecks(true);
}

void TBackstageSaveAllPage::_SelectNone()
{
    SetAllChecks(false);
}

// Collects the checked documents, saves them in one call and closes their file items only if that
// call reports kDocDone. Without a project the list stays empty.
void TBackstageSaveAllPage::_Save(bool closeAfterSaving)
{
    TProject* project = Project();
    QVector<TRef<TDocument>> documents;
    QList<QUuid> items;
    for (const QUuid& id : CheckedIds())
        if (const TFileItem* item = project ? project->FindFileItem(id) : nullptr)
            if (TDocument* document = item->Document(); document && !documents.contains(TRef<TDocument>(document))) {
                documents.append(TRef<TDocument>(document));
                items.append(id);
            }
    const int result = TDocument::SaveDocuments(this, documents, closeAfterSaving, false);
    if (result == kDocDone && closeAfterSaving && project) {
        for (const QUuid& id : items)
            project->CloseFileItem(id);
        // Asked for after the closing, so that the first of the remaining items gets activated. An
        // empty group is left alone.
        if (const TFileGroup* group = project->ActiveFileGroup(); group && !group->Items().empty())
            project->ActivateFileItem(group->Items().front()->key, false);
    }
    // Queued, so that this slot returns to the button or action that called it before the view
    // hides.
    if (TBackstageView* view = View())
        TSingleShotTimer::CallLater(view, "_Hide", kDelayQueued);
}

void TBackstageSaveAllPage::_SaveAndClose()
{
    _Save(true);
}
