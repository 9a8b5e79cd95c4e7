/*
 * Shows documents in a table with check marks and narrows the caller's list to those that are to
 * be saved. The choice is held by the documents themselves as their saving mark: row clicks and
 * the two select buttons set it together with the check mark, and UpdateButtons counts the marks
 * to decide which buttons are offered. _Command turns the pressed button into acceptance or
 * rejection, and OnAccepted then removes the unmarked documents from the list. Leaving without
 * saving is an acceptance too, told apart by m_discardChanges.
 */
#include "qtx/documents/dialogs/save_all_dialog.h"

#include "qtx/documents/doc_factory.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The values are the column indexes of the table; kColumnCount comes last and gives their number.
enum EColumn : int { kColumnName = 0, kColumnType = 1, kColumnPath = 2, kColumnCount = 3 };

// The item holds the address as a plain integer and does not keep the document alive; the
// references in the caller's list do. Null comes back for a missing item and for one without
// stored data.
TDocument* DocumentOf(const QTableWidgetItem* item)
{
    return item ? reinterpret_cast<TDocument*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

} // namespace

void Ui::SaveAllDialog::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("SaveAllDialog"));
    dialog->resize(805, 273);
    dialog->setSizeGripEnabled(true);
    dialog->setProperty("WhatsThisButton", QStringLiteral("topRight"));

    auto* horizontalLayout = new QHBoxLayout(dialog);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_documentList = new QTableWidget(dialog);
    m_documentList->setObjectName(QStringLiteral("m_documentList"));
    m_documentList->setColumnCount(kColumnCount);
    m_documentList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_documentList->setTabKeyNavigation(false);
    // Clicks are meant to toggle rows, so selecting and editing are switched off.
    m_documentList->setSelectionMode(QAbstractItemView::NoSelection);
    m_documentList->setWordWrap(false);
    m_documentList->setCornerButtonEnabled(false);
    horizontalLayout->addWidget(m_documentList);

    auto* verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->addSpacing(8);
    m_selectAll = new QPushButton(dialog);
    m_selectAll->setObjectName(QStringLiteral("m_selectAll"));
    m_selectAll->setIcon(QIcon(QStringLiteral(":/icons/list 16.png")));
    verticalLayout->addWidget(m_selectAll);
    m_selectNone = new QPushButton(dialog);
    m_selectNone->setObjectName(QStringLiteral("m_selectNone"));
    m_selectNone->setIcon(QIcon(QStringLiteral(":/icons/list_empty 16.png")));
    // This minimum also sets the least width of the whole button column, as the layout stretches
    // its widgets to a common width.
    m_selectNone->setMinimumWidth(200);
    verticalLayout->addWidget(m_selectNone);
    verticalLayout->addStretch(1);
    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setOrientation(Qt::Vertical);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Save | QDialogButtonBox::Close | QDialogButtonBox::Cancel |
                                    QDialogButtonBox::Help);
    verticalLayout->addWidget(m_buttonBox);
    horizontalLayout->addLayout(verticalLayout);

    retranslateUi(dialog);
}

void Ui::SaveAllDialog::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("SaveAllDialog", "Modified Files"));
    m_documentList->setWhatsThis(QCoreApplication::translate(
        "SaveAllDialog", "List of all open files with unsaved changes. Click on a file to select it for saving."));
    m_selectAll->setText(QCoreApplication::translate("SaveAllDialog", "Select All"));
    m_selectAll->setWhatsThis(QCoreApplication::translate("SaveAllDialog", "Select all files in the list."));
    m_selectNone->setText(QCoreApplication::translate("SaveAllDialog", "Deselect All"));
    m_selectNone->setWhatsThis(QCoreApplication::translate("SaveAllDialog", "Deselect all files in the list."));
}

TSaveAllDialog::TSaveAllDialog(QWidget* parent, QVector<TRef<TDocument>>* documents, int mode)
    : TDialog(parent, kStandardDialogFlags), m_documents(documents), m_mode(mode), m_quitting(IsQuitMode(mode))
{
    setupUi(this);
    QPushButton* close = m_buttonBox->button(QDialogButtonBox::Close);
    QPushButton* save = m_buttonBox->button(QDialogButtonBox::Save);
    // Set before InitButtonBox, so the property is already there when the buttons are prepared.
    if (m_quitting)
        close->setProperty("_cm_QuitMode", true);

    InitButtonBox(m_buttonBox);
    // Close and Cancel both have Qt's reject role, so a link from rejected to reject() would turn
    // leaving without saving into a cancel. _Command tells the buttons apart instead.
    disconnect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_selectAll, &QPushButton::clicked, this, &TSaveAllDialog::_SelectAll);
    connect(m_selectNone, &QPushButton::clicked, this, &TSaveAllDialog::_SelectNone);
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &TSaveAllDialog::_Command);
    connect(m_documentList, &QTableWidget::cellClicked, this, &TSaveAllDialog::_CellClicked);

    // Has to come before UpdateButtons, which counts the marks that are set here, and before the
    // columns are fitted to their contents.
    FillTable();
    if (m_mode == kSaveQueryClose)
        setWindowTitle(tr("Unsaved Files"));

    m_documentList->resizeColumnsToContents();
    close->setText(m_quitting ? QObject::tr("Quit without Saving") : QObject::tr("Close without Saving"));
    if (m_quitting)
        save->setText(QObject::tr("Save and Quit"));
    save->setFocus();
    UpdateButtons();
}

void TSaveAllDialog::FillTable()
{
    m_documentList->setRowCount(m_documents->size());
    m_documentList->setHorizontalHeaderLabels({tr("File Name"), tr("Type"), tr("Path")});
    m_documentList->horizontalHeaderItem(kColumnPath)->setData(Qt::TextAlignmentRole, int(Qt::AlignLeft));
    QHeaderView* header = m_documentList->horizontalHeader();
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    QHeaderView* rows = m_documentList->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::ResizeToContents);
    rows->setDefaultSectionSize(rows->minimumSectionSize());

    for (int row = 0; row < m_documents->size(); ++row) {
        TDocument* document = (*m_documents)[row].get();
        // Each document starts out marked, whatever its mark was before, to agree with the check
        // state set below.
        document->SetMarkedForSaving(true);

        auto* name = new QTableWidgetItem(document->GetDisplayName(1));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        name->setData(Qt::CheckStateRole, Qt::Checked);
        name->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(document)));
        m_documentList->setItem(row, kColumnName, name);

        auto* type = new QTableWidgetItem();
        type->setFlags(Qt::ItemIsEnabled);
        // A document without a factory still gets its row; only the type cell stays blank.
        if (TDocFactory* factory = document->GetFactory()) {
            type->setIcon(factory->GetIcon(m_documentList));
            type->setText(factory->displayName);
        }
        m_documentList->setItem(row, kColumnType, type);

        QString folder;
        // The path cell stays empty for a document that has no file yet.
        if (!document->IsUntitled() && !document->GetFileNames().isEmpty()) {
            TFileName parent = document->GetFileNames().first();
            parent.RemoveFileName();
            folder = parent.ToQString();
        }
        auto* path = new QTableWidgetItem(folder);
        path->setFlags(Qt::ItemIsEnabled);
        m_documentList->setItem(row, kColumnPath, path);
    }
}

// Changes the document's mark and the check mark together. It leaves the buttons alone, so callers
// run UpdateButtons once after their last row.
void TSaveAllDialog::SetRowChecked(int row, bool checked)
{
    QTableWidgetItem* item = m_documentList->item(row, kColumnName);
    if (TDocument* document = DocumentOf(item))
        document->SetMarkedForSaving(checked);
    if (item)
        item->setData(Qt::CheckStateRole, checked ? Qt::Checked : Qt::Unchecked);
}

void TSaveAllDialog::_SelectAll()
{
    for (int row = 0; row < m_documentList->rowCount(); ++row)
        SetRowChecked(row, true);
    UpdateButtons();
}

void TSaveAllDialog::_SelectNone()
{
    for (int row = 0; row < m_documentList->rowCount(); ++row)
        SetRowChecked(row, false);
    UpdateButtons();
}

// A click in any column toggles the row. The new state comes from the document's mark and not from
// the item, because Qt may already have flipped the check mark itself when the click hit the box.
void TSaveAllDialog::_CellClicked(int row, int)
{
    if (TDocument* document = DocumentOf(m_documentList->item(row, kColumnName)))
        SetRowChecked(row, !document->IsMarkedForSaving());
    UpdateButtons();
}

void TSaveAllDialog::_Command(QAbstractButton* button)
{
    if (button == m_buttonBox->button(QDialogButtonBox::Save)) {
        done(QDialog::Accepted);
    } else if (button == m_buttonBox->button(QDialogButtonBox::Close)) {
        // UpdateButtons shows this button only while nothing is marked, so OnAccepted then removes
        // every document from the list. The flag has to be set before done(), which ends the
        // dialog.
        m_discardChanges = true;
        done(QDialog::Accepted);
    } else if (m_buttonBox->buttonRole(button) != QDialogButtonBox::HelpRole) {
        done(QDialog::Rejected);
    }
}

void TSaveAllDialog::UpdateButtons()
{
    const int total = m_documents->size();
    const int marked = int(std::count_if(m_documents->begin(), m_documents->end(), [](const TRef<TDocument>& document) {
        return document->IsMarkedForSaving();
    }));
    // With two of three documents marked, both buttons are enabled; with all three, only
    // deselecting is. An empty list disables both.
    m_selectNone->setEnabled(marked > 0);
    m_selectAll->setEnabled(marked != total);

    QPushButton* save = m_buttonBox->button(QDialogButtonBox::Save);
    QPushButton* close = m_buttonBox->button(QDialogButtonBox::Close);
    QLayout* layout = m_buttonBox->layout();
    // Holds the layout still while buttons appear and disappear, so that it is arranged once at
    // the end and not after each change.
    if (layout)
        layout->setEnabled(false);
    // When quitting, exactly one of the two buttons is visible: Save from one marked document on,
    // Close with none. Otherwise Save keeps its place and is merely disabled, and Close appears
    // only in the close query with nothing marked.
    if (m_quitting) {
        save->setVisible(marked > 0);
        close->setVisible(marked == 0);
    } else {
        save->setVisible(true);
        save->setEnabled(marked > 0);
        close->setVisible(m_mode == kSaveQueryClose && marked == 0);
    }
    if (layout) {
        layout->setEnabled(true);
        layout->activate();
    }
}

void TSaveAllDialog::OnAccepted()
{
    // The loop runs over a copy because it removes entries from the original. The copy also holds
    // its own references, so a removed document stays valid until the loop is done.
    const QVector<TRef<TDocument>> listed = *m_documents;
    for (const TRef<TDocument>& document : listed) {
        // Applies to every listed document, marked or not, and therefore comes before the unmarked
        // ones are removed.
        if (m_mode != kSaveQuerySaveAll)
            document->SetSaveQuestion(false);
        if (!document->IsMarkedForSaving())
            m_documents->removeOne(document);
    }
}
