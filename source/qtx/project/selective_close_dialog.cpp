/*
 * Lets the user pick open files of a group in a table with check marks and closes the picked ones,
 * asking first about documents that need attention. The dialog keeps the picked files in a set;
 * the check marks and the enabled buttons are derived from it after each change. All the closing
 * functions gather a list of items and pass it to CloseFileGroupItems, which asks, closes by key
 * and then sees to the current file of the active group. The file pointers are borrowed from the
 * project, so they must stay valid while the dialog is open.
 */
#include "qtx/project/selective_close_dialog.h"

#include "qtx/documents/dialogs/save_all_dialog.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/document.h"
#include "qtx/style/icons/named_icons.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QPushButton* MakeSelectButton(QWidget* parent, const char* name, const QString& text, const QString& whatsThis,
                              const char* icon)
{
    auto* button = new QPushButton(GetNamedIcon(QString::fromLatin1(icon)), text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setWhatsThis(whatsThis);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return button;
}

// The type column stays empty if there is no document manager or no factory for the item's
// document type.
QString KindName(const TFileItem& item)
{
    TDocManager* manager = TDocManager::GetInstance();
    TDocFactory* factory = manager ? manager->GetFactory(item.docType) : nullptr;
    return factory ? factory->displayName : QString();
}

QIcon KindIcon(const TFileItem& item)
{
    TDocManager* manager = TDocManager::GetInstance();
    TDocFactory* factory = manager ? manager->GetFactory(item.docType) : nullptr;
    return factory ? factory->GetIcon(nullptr) : QIcon();
}

} // namespace

void Ui::SelectiveClose::setupUi(QDialog* dialog)
{
    // Looks texts up in the context SelectiveClose, which is not the class name of the dialog, so
    // these translations are kept apart from those of the dialog's own tr().
    const auto tr = [](const char* text) { return QCoreApplication::translate("SelectiveClose", text); };
    dialog->setObjectName(QStringLiteral("SelectiveClose"));
    dialog->resize(740, 392);
    dialog->setSizeGripEnabled(true);
    dialog->setProperty("WhatsThisButton", QByteArray("topRight"));
    dialog->setWindowTitle(tr("Files to Close"));

    auto* horizontalLayout = new QHBoxLayout(dialog);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // Starts without rows; the dialog's constructor adds one for each file.
    m_fileItemList = new QTableWidget(0, 3, dialog);
    m_fileItemList->setObjectName(QStringLiteral("m_fileItemList"));
    m_fileItemList->setHorizontalHeaderLabels({tr("File Name"), tr("Type"), tr("Path")});
    m_fileItemList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fileItemList->setTabKeyNavigation(false);
    // Rows cannot be highlighted, so the check marks are the one sign of what is chosen.
    m_fileItemList->setSelectionMode(QAbstractItemView::NoSelection);
    m_fileItemList->setWordWrap(false);
    m_fileItemList->setCornerButtonEnabled(false);
    m_fileItemList->horizontalHeader()->setStretchLastSection(true);
    m_fileItemList->horizontalHeader()->setHighlightSections(false);
    m_fileItemList->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_fileItemList->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_fileItemList->verticalHeader()->setDefaultSectionSize(m_fileItemList->verticalHeader()->minimumSectionSize());
    m_fileItemList->setWhatsThis(tr("List of all open files. Insert a check mark for the files that you want to "
                                    "close. By default, only the active file will remain open, all others will be "
                                    "closed."));
    horizontalLayout->addWidget(m_fileItemList, 1);

    auto* verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    // This spacer and the one after the group box both expand, which keeps the box vertically
    // centred above the button box.
    verticalLayout_2->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    groupBox = new QGroupBox(tr("Select"), dialog);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* verticalLayout = new QVBoxLayout(groupBox);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_selectAll = MakeSelectButton(groupBox, "m_selectAll", tr("All"), tr("Select all files in the list."), "list 16");
    m_selectNone =
        MakeSelectButton(groupBox, "m_selectNone", tr("None"), tr("Deselect all files in the list."), "list_empty 16");
    m_selectTemp =
        MakeSelectButton(groupBox, "m_selectTemp", tr("Temporary Project Files"),
                         tr("Select all files that are not permanently included in the project."), "list 16");
    m_selectPermanent =
        MakeSelectButton(groupBox, "m_selectPermanent", tr("Permanent Project Files"),
                         tr("Select all files that are permanently included in the project."), "list 16");
    for (QPushButton* button : {m_selectAll, m_selectNone, m_selectTemp, m_selectPermanent})
        verticalLayout->addWidget(button);
    verticalLayout_2->addWidget(groupBox);
    verticalLayout_2->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                       Qt::Vertical, dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    verticalLayout_2->addWidget(m_buttonBox);
    horizontalLayout->addLayout(verticalLayout_2);
}

TSelectiveCloseDialog::TSelectiveCloseDialog(QWidget* parent, const QList<TFileItem*>& files)
    : TDialog(parent, kStandardDialogFlags), m_files(files)
{
    m_ui.setupUi(this);
    InitButtonBox(m_ui.m_buttonBox);
    // Close and Cancel are handled by _Command alone.
    disconnect(m_ui.m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // With these links left in place, a click would end the dialog through accept or reject as
    // well as through _Command.
    disconnect(m_ui.m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui.m_selectAll, &QPushButton::clicked, this, &TSelectiveCloseDialog::_SelectAll);
    connect(m_ui.m_selectNone, &QPushButton::clicked, this, &TSelectiveCloseDialog::_SelectNone);
    connect(m_ui.m_selectTemp, &QPushButton::clicked, this, &TSelectiveCloseDialog::_SelectTemp);
    connect(m_ui.m_selectPermanent, &QPushButton::clicked, this, &TSelectiveCloseDialog::_SelectPermanent);
    connect(m_ui.m_buttonBox, &QDialogButtonBox::clicked, this, &TSelectiveCloseDialog::_Command);
    connect(m_ui.m_fileItemList, &QTableWidget::cellClicked, this, &TSelectiveCloseDialog::_CellClicked);

    QTableWidget* table = m_ui.m_fileItemList;
    // Row n stands for m_files[n] for the life of the dialog. The handlers turn a row straight
    // into a file this way, so sorting the table would break them.
    table->setRowCount(m_files.size());
    for (int row = 0; row < m_files.size(); ++row) {
        const TFileItem& item = *m_files[row];
        auto* name = new QTableWidgetItem(item.GetDisplayName());
        // Leaves out the selectable and editable flags; the item can be checked and nothing else.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        name->setCheckState(Qt::Unchecked);
        name->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(m_files[row])));
        table->setItem(row, 0, name);
        table->setItem(row, 1, new QTableWidgetItem(KindIcon(item), KindName(item)));
        table->setItem(row, 2, new QTableWidgetItem(item.fileNames.GetFileName(0).ToQString()));
        (item.temporary ? m_temporaryCount : m_permanentCount) += 1;
    }
    table->resizeColumnsToContents();
    // The counts are fixed once the table is filled, so these two buttons are set here and not in
    // UpdateButtons.
    m_ui.m_selectTemp->setEnabled(m_temporaryCount > 0);
    m_ui.m_selectPermanent->setEnabled(m_permanentCount > 0);
    if (QPushButton* close = m_ui.m_buttonBox->button(QDialogButtonBox::Close)) {
        close->setText(tr("Close Files"));
        close->setIcon(GetNamedIcon(QStringLiteral("document_close 16")));
        close->setFocus();
    }
    // Nothing is chosen yet, so this disables the closing button and None, and enables All if
    // there is any file.
    UpdateButtons();
}

// Changes the set and the check mark together so that they cannot drift apart. It leaves the
// buttons alone; callers update them once after their last row, which saves repeated work in the
// loops.
void TSelectiveCloseDialog::SetRow(int row, bool chosen)
{
    if (chosen)
        m_chosen.insert(m_files[row]);
    else
        m_chosen.remove(m_files[row]);
    m_ui.m_fileItemList->item(row, 0)->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
}

void TSelectiveCloseDialog::UpdateButtons()
{
    const bool any = !m_chosen.isEmpty();
    m_ui.m_selectNone->setEnabled(any);
    if (QPushButton* close = m_ui.m_buttonBox->button(QDialogButtonBox::Close))
        close->setEnabled(any);
    // The set only ever holds files of the list, so equal sizes mean that all are chosen. With an
    // empty list both are 0 and the button is disabled.
    m_ui.m_selectAll->setEnabled(m_chosen.size() != m_files.size());
}

void TSelectiveCloseDialog::_SelectAll()
{
    for (int row = 0; row < m_files.size(); ++row)
        SetRow(row, true);
    UpdateButtons();
}

void TSelectiveCloseDialog::_SelectNone()
{
    for (int row = 0; row < m_files.size(); ++row)
        SetRow(row, false);
    UpdateButtons();
}

void TSelectiveCloseDialog::_SelectTemp()
{
    // Adds to what is already chosen and clears nothing. With two temporary and three permanent
    // files, using this button and then the one for permanent files chooses all five.
    for (int row = 0; row < m_files.size(); ++row)
        if (m_files[row]->temporary)
            SetRow(row, true);
    UpdateButtons();
}

void TSelectiveCloseDialog::_SelectPermanent()
{
    // Adds the permanent files in the same way and keeps any temporary ones already chosen.
    for (int row = 0; row < m_files.size(); ++row)
        if (!m_files[row]->temporary)
            SetRow(row, true);
    UpdateButtons();
}

// The column is ignored, so a click on the type or the path toggles the file too.
void TSelectiveCloseDialog::_CellClicked(int row, int)
{
    if (row < 0 || row >= m_files.size())
        return;
    // The set is the truth: a click on the check box ends as a click on the text does.
    SetRow(row, !m_chosen.contains(m_files[row]));
    UpdateButtons();
}

void TSelectiveCloseDialog::_Command(QAbstractButton* button)
{
    // The button itself is compared, because the standard Close button has the reject role, the
    // same as Cancel. Result 1 means close the chosen files and 0 means leave them; the help
    // button ends nothing.
    if (button == m_ui.m_buttonBox->button(QDialogButtonBox::Close))
        done(1);
    else if (m_ui.m_buttonBox->buttonRole(button) != QDialogButtonBox::HelpRole)
        done(0);
}

QList<TFileItem*> RunSelectiveCloseDialog(QWidget* parent, const QList<TFileItem*>& files)
{
    TSelectiveCloseDialog dialog(parent, files);
    // Cancelling gives an empty list, which CloseFileGroupItems treats as nothing to do.
    if (dialog.Exec() != 1)
        return {};
    // The files come out of a set, so their order need not match the rows.
    return dialog.Chosen().values();
}

void CloseFileGroupItems(QWidget* parent, TFileGroup* group, const QList<TFileItem*>& items)
{
    TProject* project = TProject::GetInstance();
    if (items.isEmpty() || !project)
        return;
    // Collects the documents that are modified or for which CheckNotBeingProcessed answers false.
    // The references hold the documents while the user is being asked. Items without a document
    // need no question.
    QVector<TRef<TDocument>> attention;
    for (const TFileItem* item : items)
        if (TDocument* document = item->Document())
            if (document->IsModified() || !document->CheckNotBeingProcessed(false, 0))
                attention.append(TRef<TDocument>(document));
    bool close = attention.isEmpty();
    if (!close) {
        // The user is asked only if the list is not empty. A refusal cancels the whole request:
        // even files that needed no question stay open.
        close = QuerySaveModifiedDocuments(parent, group, kSaveQueryClose, nullptr, &attention);
        if (close)
            // The user has answered for these documents already.
            for (const TRef<TDocument>& document : attention)
                document->SetSaveQuestion(false);
    }
    // A refusal skips just this block; the step for the active group below runs either way.
    if (close) {
        // The keys are gathered before anything is closed, since closing may do away with items
        // that the pointers refer to. The items are not used after the call.
        QVector<TFileItemId> keys;
        for (const TFileItem* item : items)
            keys.append(item->key);
        project->CloseFileItems(group, keys);
    }
    // The active group keeps a current file among those still open.
    if (TFileGroup* active = project->ActiveFileGroup())
        if (!project->FindFileItem(active->CurrentItem()) && !active->OpenFileItems().isEmpty())
            project->ActivateFileItem(active->OpenFileItems().front()->key, true);
}

void CloseFileGroupItemsExcept(QWidget* parent, TFileGroup* group, const QVector<TFileItemId>& ids,
                               const TFileItemId& keep)
{
    // Ids that the group does not know are skipped. Without a group the list stays empty and the
    // closing call returns at once.
    QList<TFileItem*> items;
    if (group)
        for (const TFileItemId& id : ids)
            if (id != keep)
                if (TFileItem* item = group->FindItem(id))
                    items.append(item);
    CloseFileGroupItems(parent, group, items);
    // Looked up again after the closing, since the kept file may no longer be in the project. It
    // is activated even if the user refused to close the others.
    if (TProject* project = TProject::GetInstance(); project && !keep.isNull() && project->FindFileItem(keep))
        project->ActivateFileItem(keep, true);
}

void SelectFileGroupItemsToClose(QWidget* parent, TFileGroup* group)
{
    if (!group)
        return;
    // Offers the open files of the group only; closed entries are not listed. A cancelled dialog
    // passes on an empty list, so nothing is closed.
    const QList<TFileItem*> chosen = RunSelectiveCloseDialog(parent, group->OpenFileItems());
    CloseFileGroupItems(parent, group, chosen);
}

void CloseAllFileGroupItems(QWidget* parent, TFileGroup* group)
{
    // Takes every open file without letting the user choose; the question about documents needing
    // attention still comes up in the called function.
    if (group)
        CloseFileGroupItems(parent, group, group->OpenFileItems());
}
