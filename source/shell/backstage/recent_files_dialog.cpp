#include "shell/backstage/recent_files_dialog.h"

#include "base/file_names/file_name_list.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/dialog_properties.h"
#include "qtx/dialogs/form.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/tool/item_views/item_view_commands.h"
#include "qtx/views/list_view.h"
#include "qtx/views/table_view.h"
#include "qtx/views/view_column_info.h"
#include "shell/backstage/lru_item_model.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>

namespace {

// Name, folder and date; the dialog keeps them for every kind.
const TViewColumnInfo kThreeColumns[] = {
    {0, 1, QHeaderView::Interactive, 0, kColumnSearchable},
    {1, 1, QHeaderView::Stretch, 0, kColumnSearchable},
    {2, 1, QHeaderView::ResizeToContents, 0, 0},
    {-1, 0, QHeaderView::Stretch, 0, 0},
};

// The keys that the list keeps from the window's shortcuts.
constexpr int kListShortcuts = 927;

} // namespace

void Ui::RecentFilesDialog::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form,
          {.name = "RecentFilesDialog",
           .title = tr("Recently Used Files"),
           .size = {766, 393},
           .sizeGrip = true,
           .whatsThisButton = "bottomLeft"},
          Grid{
              {Row{
                  CONTROL(m_onlyShowRecentlyCreatedFiles)
                      .Text(tr("Only Show Recently Created Files"))
                      .WhatsThis(tr("If this option is activated, only the files that have not been opened since "
                                    "they were created by $APP_NAME$, are displayed. This is the case for files that "
                                    "are rendered in the background, for example.\n\n$INFO$ These files always have "
                                    "a different icon and their names are shown in a different color."))
                      .Policy(QSizePolicy::Maximum, QSizePolicy::Fixed),
                  Spacer(30, 20, QSizePolicy::Expanding, QSizePolicy::Minimum),
                  CONTROL(label_2).Text(tr("Search")).Policy(QSizePolicy::Maximum, QSizePolicy::Preferred),
                  CONTROL(m_searchField).MinSize(30).MaxWidth(150),
              }
                   .Named("horizontalLayout")
                   .At(0, 0)
                   .Span(3)},
              {CONTROL(m_lruItems)
                   .WhatsThis(tr("<b>Recently used files</b><p>\nThe list can be sorted.<br>\n$TIP$Start typing to "
                                 "locate a file name quickly, then press Return to open it.\n$TIP$In most cases, you "
                                 "can select several files and open them at the same time."))
                   .At(1, 0)
                   .Span(3)},
              {CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help).At(2, 2)},
          }
              .Named("gridLayout_2"));
    label_2->setBuddy(m_searchField);
}

TRecentFilesDialog::TRecentFilesDialog(QWidget* parent, int listMode, int kind, int checkMode)
    : TDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setupUi(this);
    connect(m_onlyShowRecentlyCreatedFiles, &QCheckBox::clicked, this,
            &TRecentFilesDialog::_OnlyShowRecentlyWrittenFiles);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    InitButtonBox(m_buttonBox);

    m_lruModel = new TLruItemModel(this, listMode, checkMode);
    m_lruModel->Reload(kind);
    if (listMode == TLruItemModel::kFavouriteFiles) {
        setWindowTitle(QCoreApplication::translate("TRecentFilesDialog", "Favorite Files"));
        m_onlyShowRecentlyCreatedFiles->hide();
    }

    m_lruItems->installEventFilter(new TItemViewShortcutOverrider(m_lruItems, kListShortcuts));
    m_lruHeader = new TViewHorizontalHeader(this, kThreeColumns);
    m_lruItems->setHorizontalHeader(m_lruHeader);
    m_lruHeader->show();
    m_lruHeader->setSortIndicatorShown(true);
    m_lruHeader->setSectionsClickable(true);
    m_lruHeader->setHighlightSections(false);
    m_lruHeader->setStretchLastSection(true);
    QHeaderView* rows = m_lruItems->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(rows->minimumSectionSize());
    m_lruItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lruItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lruItems->setSortingEnabled(true);
    m_lruItems->setTabKeyNavigation(false);
    m_lruItems->setSelectionMode(QAbstractItemView::MultiSelection);
    m_lruItems->m_viewHelper.AttachFilterEdit(m_searchField);
    m_lruItems->setDragEnabled(true);
    m_lruItems->setDragDropMode(QAbstractItemView::DragDrop);

    auto* selection = new QItemSelectionModel(m_lruModel, m_lruModel);
    m_lruItems->m_viewHelper.InstallFilterModel("RecentFiles", m_lruModel, selection, kThreeColumns,
                                                m_lruModel->FilterProxy());
    m_lruModel->SetSelectionModel(selection);
    m_lruModel->sort(TLruItemModel::kUsageDateColumn, Qt::AscendingOrder);
    m_lruHeader->setSortIndicator(TLruItemModel::kUsageDateColumn, Qt::AscendingOrder);

    connect(m_lruItems, &QAbstractItemView::activated, this, &QDialog::accept);
    connect(m_lruItems->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TRecentFilesDialog::_OnSelection);
    connect(m_lruModel->FilterProxy(), &QAbstractItemModel::modelReset, this,
            &TRecentFilesDialog::_OnUpdatedSelectionModel);
    connect(&m_lruItems->m_viewHelper, &TViewHelper::signalSelectionModelNeedsRefresh, this, [this] {
        // The view may have changed between the model and its filter; follow its selection model.
        connect(m_lruItems->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &TRecentFilesDialog::_OnSelection, Qt::UniqueConnection);
        _OnUpdatedSelectionModel();
    });
    connect(m_lruModel, &QAbstractItemModel::layoutChanged, selection, &QItemSelectionModel::clearSelection);
    m_lruItems->setContextMenuPolicy(Qt::CustomContextMenu);
    _OnUpdatedSelectionModel();
}

TRecentFilesDialog::~TRecentFilesDialog() = default;

std::vector<TFileName> TRecentFilesDialog::Choose(QWidget* parent, int listMode, const QByteArray& kindKey,
                                                  int checkMode)
{
    TDocManager* manager = TDocManager::GetInstance();
    const int kind = manager ? manager->GetKindId(kindKey) : 0;
    TRecentFilesDialog dialog(parent, listMode, kind, checkMode);
    if (dialog.Exec() != QDialog::Accepted)
        return {};
    return dialog.m_result;
}

void TRecentFilesDialog::OnAccepted()
{
    CollectCheckedLruFiles(*m_lruItems, *m_lruModel, m_result);
}

void CollectCheckedLruFiles(const TTableView& view, const TLruItemModel& model, std::vector<TFileName>& result)
{
    const QAbstractItemModel* shown = view.model();
    const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(shown);
    for (int row = 0; shown && row < shown->rowCount(); ++row) {
        if (shown->index(row, 0).data(Qt::CheckStateRole).toInt() != Qt::Checked)
            continue;
        const int modelRow = proxy ? proxy->mapToSource(proxy->index(row, 0)).row() : row;
        if (modelRow < 0 || modelRow >= model.Items().size())
            continue;
        const QString& name = model.Items()[modelRow].m_path;
        if (name.contains(u'|')) {
            const QVector<TFileName> files = TFileName::ExpandMultiName(TWString(name));
            result.insert(result.end(), files.begin(), files.end());
        } else {
            result.push_back(TFileName(name));
        }
    }
}

void TRecentFilesDialog::_OnSelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (m_selectionDepth != 0)
        return;
    ++m_selectionDepth;
    QAbstractItemModel* shown = m_lruItems->model();
    for (const QModelIndex& index : deselected.indexes())
        if (index.column() == 0)
            shown->setData(index, Qt::Unchecked, Qt::CheckStateRole);
    for (const QModelIndex& index : selected.indexes())
        if (index.column() == 0)
            shown->setData(index, Qt::Checked, Qt::CheckStateRole);
    _OnUpdatedSelectionModel();
    --m_selectionDepth;
}

void TRecentFilesDialog::_OnUpdatedSelectionModel()
{
    const QItemSelectionModel* selection = m_lruItems->selectionModel();
    const bool any = selection && selection->hasSelection();
    const bool oneRange = selection && selection->selection().size() == 1;
    if (QPushButton* ok = m_buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled((any && m_lruModel->MultiOpen()) || oneRange);
}

void TRecentFilesDialog::_OnlyShowRecentlyWrittenFiles(bool state)
{
    TViewHelper& helper = m_lruItems->m_viewHelper;
    helper.BeginFilterChange();
    m_lruModel->FilterProxy()->m_onlyWritten = state;
    m_lruModel->FilterProxy()->invalidate();
    helper.EndFilterChange(state);
}
