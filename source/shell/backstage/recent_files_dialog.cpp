/*
 * Builds the modal list of recently used or favourite files and hands back the ones the user
 * picked. Choose turns the kind key into a kind number, runs the dialog on the stack and returns
 * m_result, which OnAccepted fills from the checked rows. A selection change goes through
 * _OnSelection, which copies it into the check states and then re-evaluates the OK button, so the
 * result can be read from the checks alone. The constructor's order matters: the layout comes
 * first, then the model, then the view's setup, and only then the connections to the selection
 * model.
 */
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
#include "shell/backstage/lru_list_view.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>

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
    // Has to follow Build, because both pointers are null until the layout has created the
    // controls.
    label_2->setBuddy(m_searchField);
}

TRecentFilesDialog::TRecentFilesDialog(QWidget* parent, int listMode, int kind, int checkMode)
    : TDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setupUi(this);
    // The clicked signal reports only the user's own clicks; a setChecked call from code would not
    // run the filter.
    connect(m_onlyShowRecentlyCreatedFiles, &QCheckBox::clicked, this,
            &TRecentFilesDialog::_OnlyShowRecentlyWrittenFiles);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    InitButtonBox(m_buttonBox);

    m_lruModel = new TLruItemModel(this, listMode, checkMode);
    m_lruModel->Reload(kind);
    // The favourites reuse the same form, so the title from setupUi is overwritten here and the
    // filter check box is hidden.
    if (listMode == TLruItemModel::kFavouriteFiles) {
        setWindowTitle(QCoreApplication::translate("TRecentFilesDialog", "Favorite Files"));
        m_onlyShowRecentlyCreatedFiles->hide();
    }

    // Setting a model gives a Qt view a new selection model, so this must run before the
    // connections to selectionModel() below; made earlier, they would not follow the selection the
    // user sees.
    m_lruHeader =
        SetupLruList(*m_lruItems, *m_lruModel, this, "RecentFiles", QAbstractItemView::MultiSelection, m_searchField);
    connect(m_lruItems, &QAbstractItemView::activated, this, &QDialog::accept);
    connect(m_lruItems->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TRecentFilesDialog::_OnSelection);
    // A model reset clears the selection without a selectionChanged signal, so the OK button has
    // to be refreshed from the reset itself.
    connect(m_lruModel->FilterProxy(), &QAbstractItemModel::modelReset, this,
            &TRecentFilesDialog::_OnUpdatedSelectionModel);
    connect(&m_lruItems->m_viewHelper, &TViewHelper::signalSelectionModelNeedsRefresh, this, [this] {
        // The view may have changed between the model and its filter; follow its selection model.
        connect(m_lruItems->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &TRecentFilesDialog::_OnSelection, Qt::UniqueConnection);
        // The selection model now in use may hold another selection than the last one seen. The
        // unique connection above keeps _OnSelection from running twice per change when the
        // selection model is still the same object.
        _OnUpdatedSelectionModel();
    });
    m_lruItems->setContextMenuPolicy(Qt::CustomContextMenu);
    // No signal has arrived yet, so the OK button gets its first state here.
    _OnUpdatedSelectionModel();
}

TRecentFilesDialog::~TRecentFilesDialog() = default;

std::vector<TFileName> TRecentFilesDialog::Choose(QWidget* parent, int listMode, const QByteArray& kindKey,
                                                  int checkMode)
{
    // Without a document manager the kind falls back to 0, and the dialog still runs.
    TDocManager* manager = TDocManager::GetInstance();
    const int kind = manager ? manager->FindKindOfTag(kindKey) : 0;
    TRecentFilesDialog dialog(parent, listMode, kind, checkMode);
    if (dialog.Exec() != QDialog::Accepted)
        return {};
    return dialog.m_result;
}

void TRecentFilesDialog::OnAccepted()
{
    // Reads the check states, not the selection, and so relies on _OnSelection having mirrored one
    // into the other. The call appends to m_result, which starts empty because a dialog serves a
    // single Choose.
    CollectCheckedLruFiles(*m_lruItems, *m_lruModel, m_result);
}

void CollectCheckedLruFiles(const TTableView& view, const TLruItemModel& model, std::vector<TFileName>& result)
{
    for (const QString& name : CheckedLruEntries(view, model)) {
        // A '|' marks an entry that names several files. An entry "a|b" goes through
        // ExpandMultiName and adds each file it yields, while a plain "a" adds exactly one name.
        // Entries already in the result stay, and the view's order is kept.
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
    // Mirroring may touch the model and so raise another selection change; while the outer call is
    // at work the depth is 1 and the nested one returns here instead of recursing.
    if (m_selectionDepth != 0)
        return;
    ++m_selectionDepth;
    MirrorSelectionIntoChecks(*m_lruItems, selected, deselected);
    _OnUpdatedSelectionModel();
    --m_selectionDepth;
}

void TRecentFilesDialog::_OnUpdatedSelectionModel()
{
    if (QPushButton* ok = m_buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(CanOpenLruSelection(m_lruItems->selectionModel(), *m_lruModel));
}

void TRecentFilesDialog::_OnlyShowRecentlyWrittenFiles(bool state)
{
    ShowOnlyWrittenLruFiles(*m_lruItems, *m_lruModel, state);
}
