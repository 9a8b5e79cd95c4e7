/*
 * Lets the user pick from lists of documents, either one open document, with the option of opening
 * another from disk, or several out of a given set. Both dialogs fill a two-column table through
 * AddRow, which stores the document's pointer in the name cell, and read it back with DocumentOf.
 * The multiple choice works by ticks or by selected rows depending on its mode, and with ticks the
 * highlighted rows are kept in step with them. The two free functions at the end of each part run
 * the dialogs and return nothing chosen unless they are accepted.
 */
#include "qtx/dialogs/selection/document_dialogs.h"

#include "qtx/application/application.h"
#include "qtx/dialogs/files/file_selector.h"
#include "qtx/dialogs/form.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/documents/document.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr int kNameColumn = 0;
constexpr int kPathColumn = 1;
/// The display-name flags of a row's name.
constexpr int kRowNameFlags = 2;

QString ListWhatsThis()
{
    return QCoreApplication::translate("DocListDialog", "List of open documents.\n$INFO$ Start typing to locate a file "
                                                        "name quickly, then press Return to open it.");
}

void SetUpList(QTableWidget* list, QAbstractItemView::SelectionMode mode)
{
    list->setColumnCount(2);
    list->setHorizontalHeaderLabels(
        {QCoreApplication::translate("DocListDialog", "Name"), QCoreApplication::translate("DocListDialog", "Path")});
    list->setSelectionMode(mode);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setWordWrap(false);
    list->setCornerButtonEnabled(false);
    list->setWhatsThis(ListWhatsThis());
}

/// The dressing that both document lists share once they are filled.
void DressList(QTableWidget* list)
{
    // The vertical header is hidden but still sets the row height, so its smallest section size
    // gives compact rows.
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(list->verticalHeader()->minimumSectionSize());
    // Measures the rows that exist now, which is why the list must be filled first. The path
    // column then takes the rest of the width.
    list->resizeColumnToContents(kNameColumn);
    list->horizontalHeader()->setStretchLastSection(true);
    list->horizontalHeader()->setHighlightSections(false);
    if (QTableWidgetItem* header = list->horizontalHeaderItem(kPathColumn))
        header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Only name cells carry a pointer; a path cell gives null. The pointer holds no reference, so the
// document must outlive its row.
TDocument* DocumentOf(const QTableWidgetItem* item)
{
    return item ? static_cast<TDocument*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

void AddRow(QTableWidget* list, TDocument* document, Qt::ItemFlags nameFlags, Qt::ItemFlags pathFlags)
{
    // The count before the insertion is the index of the new row. The table takes ownership of
    // both items.
    const int row = list->rowCount();
    list->insertRow(row);
    auto* name = new QTableWidgetItem(document->GetDisplayName(kRowNameFlags));
    name->setData(Qt::UserRole, QVariant::fromValue<void*>(document));
    name->setFlags(nameFlags);
    list->setItem(row, kNameColumn, name);
    auto* path = new QTableWidgetItem(QDir::toNativeSeparators(document->GetFolder().ToQString()));
    path->setFlags(pathFlags);
    list->setItem(row, kPathColumn, path);
}

} // namespace

void Ui::DocListDialog::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "DocListDialog", .size = {476, 401}, .sizeGrip = true},
          TItem(Grid{
                    {CONTROL(m_list).Span(4)},
                    {Empty(), Spacer(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum),
                     CONTROL(m_browse).Text(tr("Open")).WhatsThis(tr("Selects an existing file from a media.")),
                     CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help)},
                })
              .Named("gridLayout"));
    m_browse->setIcon(QIcon(":/icons/open 16.png"));
    SetUpList(m_list, QAbstractItemView::SingleSelection);
}

void Ui::DocSelectionDialog::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "DocSelectionDialog", .size = {476, 401}, .sizeGrip = true},
          TItem(Grid{
                    {CONTROL(m_list).Span(2)},
                    {Empty(),
                     CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help)},
                })
              .Named("gridLayout"));
    // In this mode a plain click toggles a row and leaves the others selected.
    SetUpList(m_list, QAbstractItemView::MultiSelection);
}

TDocumentSelectionDialog::TDocumentSelectionDialog(QWidget* parent, TDocFactory* kind, TDocument* current,
                                                   bool allowBrowse, bool openFlag)
    : TDialog(parent, kStandardDialogFlags), m_allowBrowse(allowBrowse), m_openFlag(openFlag), m_kind(kind)
{
    setupUi(this);
    InitButtonBox(m_buttonBox);
    if (!allowBrowse) {
        m_helpDisabled = true;
        // removeButton only takes the button out of the box and leaves its deletion to the caller.
        if (QAbstractButton* help = m_buttonBox->button(QDialogButtonBox::Help)) {
            m_buttonBox->removeButton(help);
            delete help;
        }
        m_browse->hide();
    }
    // Without a kind the dialog keeps its default icon and title, and _Browse does nothing.
    if (kind) {
        setWindowIcon(kind->GetIcon(this));
        setWindowTitle(tr("Select %1").arg(kind->displayName));
    }

    // Stays at the first row if the current document is null or not in the list.
    int currentRow = 0;
    if (TDocManager* manager = TDocManager::GetInstance()) {
        TDocManager::TCollectFilter filter;
        filter.kind = kind;
        filter.needsView = true;
        filter.viewOrClient = true;
        filter.skipFileGroups = true;
        for (const TRef<TDocument>& document : manager->CollectDocuments(filter)) {
            // Compared before the row is added, so the count is the index this document will get:
            // with two rows in the list it becomes row 2.
            if (document.get() == current)
                currentRow = m_list->rowCount();
            AddRow(m_list, document.get(), Qt::ItemIsSelectable | Qt::ItemIsEnabled, Qt::ItemIsEnabled);
        }
    }
    DressList(m_list);
    if (m_list->rowCount() > 0) {
        m_list->setCurrentCell(currentRow, kNameColumn);
        m_list->selectRow(currentRow);
        m_list->scrollToItem(m_list->item(currentRow, kNameColumn));
    }
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Select"));
    m_list->setFocus();
    // Connected after the initial selection, which therefore does not call the slot.
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &TDocumentSelectionDialog::_SelectionChange);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    connect(m_browse, &QPushButton::clicked, this, &TDocumentSelectionDialog::_Browse);
}

TDocumentSelectionDialog::~TDocumentSelectionDialog() = default;

void TDocumentSelectionDialog::_SelectionChange()
{
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(m_list->currentRow() >= 0);
}

void TDocumentSelectionDialog::_Browse()
{
    TDocManager* manager = TDocManager::GetInstance();
    if (!manager || !m_kind)
        return;
    TFileSelector selector;
    selector.InitForTypes(this, m_kind->GetOpenFolder(), TFileSelector::kOpen, m_kind->GetFilterList(1, 0));
    if (!selector.Select())
        return;
    const QVector<TRef<TDocument>> opened =
        manager->OpenFiles(this, selector.GetChosenFiles(), m_kind, false, !m_openFlag, 0, nullptr, {});
    // If nothing was opened, the dialog stays so that the user can choose again.
    if (opened.isEmpty())
        return;
    // Set before done(), so that OnAccepted finds it and does not replace it with the current row.
    // Of several opened files only the first document is used.
    m_chosen = opened.first();
    done(QDialog::Accepted);
}

void TDocumentSelectionDialog::OnAccepted()
{
    // A document opened through _Browse takes precedence over the row that happens to be current.
    if (!m_chosen && m_list->currentRow() >= 0)
        m_chosen = DocumentOf(m_list->item(m_list->currentRow(), kNameColumn));
}

TRef<TDocument> SelectOpenDocument(QWidget* parent, TDocFactory* kind, TDocument* current, bool allowBrowse,
                                   bool openFlag)
{
    TDocumentSelectionDialog dialog(parent, kind, current, allowBrowse, openFlag);
    return dialog.Exec() == QDialog::Accepted ? dialog.GetChosenDocument() : TRef<TDocument>();
}

TDocSelectionDialog::TDocSelectionDialog(QWidget* parent, const QVector<TDocument*>& documents, int mode)
    : TDialog(parent, kStandardDialogFlags), m_mode(mode)
{
    setupUi(this);
    InitButtonBox(m_buttonBox);
    Qt::ItemFlags nameFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Only this mode lets the user change the box directly. GetChosenDocuments, however, reads the
    // ticks in every mode but kDocSelectBySelection.
    if (mode == kDocSelectByTicks)
        nameFlags |= Qt::ItemIsUserCheckable;
    for (TDocument* document : documents) {
        AddRow(m_list, document, nameFlags, Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        m_list->item(m_list->rowCount() - 1, kNameColumn)->setCheckState(Qt::Unchecked);
    }
    DressList(m_list);
    // The signals are connected only now, because setting the initial check states above would
    // already have called _ItemChanged for each row.
    if (mode != kDocSelectBySelection) {
        connect(m_list, &QTableWidget::itemChanged, this, &TDocSelectionDialog::_ItemChanged);
        connect(m_list, &QTableWidget::itemClicked, this, &TDocSelectionDialog::_ItemClicked);
    } else {
        connect(m_list, &QTableWidget::itemSelectionChanged, this, &TDocSelectionDialog::_EnableOkButton);
        connect(m_list, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    }
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Select"));
    // Nothing is chosen yet, so the button starts disabled.
    _EnableOkButton();
    m_list->setFocus();
}

TDocSelectionDialog::~TDocSelectionDialog() = default;

// Returns the documents in row order. The references are taken here from plain pointers, so the
// documents must still exist at this point.
QVector<TRef<TDocument>> TDocSelectionDialog::GetChosenDocuments() const
{
    QVector<TRef<TDocument>> chosen;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        const QTableWidgetItem* item = m_list->item(row, kNameColumn);
        const bool taken = m_mode != kDocSelectBySelection ? item->checkState() == Qt::Checked : item->isSelected();
        if (taken)
            chosen.append(TRef<TDocument>(DocumentOf(item)));
    }
    return chosen;
}

void TDocSelectionDialog::_EnableOkButton()
{
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!GetChosenDocuments().isEmpty());
}

// Makes the highlight follow the ticks. A click has already toggled the selection of its row by
// itself, and this overrides it, so that a row is highlighted exactly when it is ticked. The
// table's signals are blocked to keep its own slots from reacting to the change.
void TDocSelectionDialog::SyncSelectionWithTicks()
{
    const QSignalBlocker blocker(m_list);
    for (int row = 0; row < m_list->rowCount(); ++row) {
        const bool ticked = m_list->item(row, kNameColumn)->checkState() == Qt::Checked;
        for (int column = 0; column < m_list->columnCount(); ++column)
            m_list->item(row, column)->setSelected(ticked);
    }
}

void TDocSelectionDialog::_ItemClicked(QTableWidgetItem* item)
{
    // A click on the check box itself has already toggled the tick and called _ItemChanged, which
    // set the guard. Toggling here as well would undo it. With the guard clear, the click hit the
    // rest of the name cell, and this slot does the toggling.
    if (m_clickGuard || !item || !item->tableWidget() || item->column() != kNameColumn)
        return;
    {
        // Unblocked, the new state would call _ItemChanged and set the guard for a click that is
        // already handled. The selection and the button are therefore updated by hand below.
        const QSignalBlocker blocker(m_list);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    SyncSelectionWithTicks();
    _EnableOkButton();
    m_clickGuard = false;
}

void TDocSelectionDialog::_ItemChanged(QTableWidgetItem*)
{
    // A tick can also change without a click, for example by the space key. The posted reset
    // clears the guard in that case, or the next real click would be ignored.
    TApplication::GetInstance()->PostCall(this, "_ResetClickFlag");
    m_clickGuard = true;
    SyncSelectionWithTicks();
    _EnableOkButton();
}

void TDocSelectionDialog::_ResetClickFlag()
{
    m_clickGuard = false;
}

QVector<TRef<TDocument>> SelectDocuments(QWidget* parent, const QVector<TDocument*>& documents, int mode)
{
    // The result has to be collected while the dialog lives, because the choice is read from its
    // table.
    TDocSelectionDialog dialog(parent, documents, mode);
    return dialog.Exec() == QDialog::Accepted ? dialog.GetChosenDocuments() : QVector<TRef<TDocument>>();
}
