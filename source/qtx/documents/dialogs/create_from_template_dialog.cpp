/*
 * Creates a new document from a template or blank, and lets the user choose between the two. Run
 * is the entry: it may use the default template at once, else it builds the dialog on its stack
 * and shows it if the list has entries, and with an empty list it makes a blank document. The
 * slots record the choice in m_result and m_chosenTemplate and then close the dialog, after which
 * Run reads both and creates the document. The check box state outlives the dialog in
 * gUseTemplateName.
 */
#include "qtx/documents/dialogs/create_from_template_dialog.h"

#include "qtx/dialogs/message_boxes.h"
#include "qtx/dialogs/preferred_answers.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/documents/document.h"
#include "qtx/project/project.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

/// The open mode of a document made from a template: it takes the template's name, or is untitled.
constexpr int kUntitledName = 1;
constexpr int kTemplateName = 2;

// Passes the request on to the document manager and gives null when there is none. Missing insert
// options become a default-made placement, since the manager is handed an object and not a
// pointer.
TRef<TDocument> FromTemplate(QWidget* parent, TDocFactory& factory, int nameMode, const TFileName& file, bool flag,
                             int placement, const TDocViewPlacement* insertOptions)
{
    TDocManager* manager = TDocManager::GetInstance();
    if (!manager)
        return {};
    return manager->CreateDocument(parent, &factory, nameMode, file, flag, placement,
                                   insertOptions ? *insertOptions : TDocViewPlacement());
}

} // namespace

// Lays out the list and check box in the left column across five rows, and the buttons in rows 2
// to 4 of the right column, pushed down by the expanding spacer in row 1. The texts come last
// because retranslateUi uses the widgets created here.
void Ui::TemplateListDialog::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("TemplateListDialog"));
    dialog->resize(501, 436);
    dialog->setSizeGripEnabled(true);
    dialog->setProperty("WhatsThisButton", QStringLiteral("topRight"));

    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_list = new QListWidget(dialog);
    m_list->setObjectName(QStringLiteral("m_list"));
    verticalLayout->addWidget(m_list);
    m_useTemplateName = new QCheckBox(dialog);
    m_useTemplateName->setObjectName(QStringLiteral("m_useTemplateName"));
    verticalLayout->addWidget(m_useTemplateName);
    gridLayout->addLayout(verticalLayout, 0, 0, 5, 1);

    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 1);
    m_open = new QPushButton(dialog);
    m_open->setObjectName(QStringLiteral("m_open"));
    m_open->setIcon(QIcon(QStringLiteral(":/icons/check 16.png")));
    // Nothing is selected yet; _SelectionChange enables the button once the list has a current
    // item.
    m_open->setEnabled(false);
    gridLayout->addWidget(m_open, 2, 1);
    m_none = new QPushButton(dialog);
    m_none->setObjectName(QStringLiteral("m_none"));
    m_none->setIcon(QIcon(QStringLiteral(":/icons/new 16.png")));
    gridLayout->addWidget(m_none, 3, 1);
    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setOrientation(Qt::Vertical);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    gridLayout->addWidget(m_buttonBox, 4, 1);

    retranslateUi(dialog);
}

void Ui::TemplateListDialog::retranslateUi(QDialog*)
{
    const char* context = "TemplateListDialog";
    m_list->setWhatsThis(QCoreApplication::translate(context, "List of all available templates."));
    m_useTemplateName->setText(QCoreApplication::translate(context, "Use Template Name as Default Document Name"));
    m_useTemplateName->setWhatsThis(
        QCoreApplication::translate(context, "If this option is activated, the new document will be assigned the "
                                             "template name. If not, the name will be \"Untitled\"."));
    m_open->setText(QCoreApplication::translate(context, "Use Selected"));
    m_open->setWhatsThis(
        QCoreApplication::translate(context, "Open the selected template and create a document from it."));
    m_none->setText(QCoreApplication::translate(context, "None"));
    m_none->setWhatsThis(
        QCoreApplication::translate(context, "Creates a document without any reference to an existing template."));
}

TCreateFromTemplateDialog::TCreateFromTemplateDialog(QWidget* parent, TDocFactory& factory)
    : TDialog(parent, kStandardDialogFlags)
{
    m_factory = &factory;
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    setWindowIcon(factory.GetIcon(this));
    InitButtonBox(m_buttonBox);

    FillTemplateList(m_list, false, false);
    // Connected before the default template is selected below, so that a selection made there
    // already reaches _SelectionChange and enables the "Use Selected" button.
    connect(m_open, &QPushButton::clicked, this, &TCreateFromTemplateDialog::_Open);
    connect(m_none, &QPushButton::clicked, this, &TCreateFromTemplateDialog::_None);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &TCreateFromTemplateDialog::_SelectionChange);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TCreateFromTemplateDialog::_ItemDoubleClicked);

    // Starts from the choice that Run stored when a template was last accepted.
    m_useTemplateName->setChecked(gUseTemplateName);
    setWindowTitle(tr("Create from Template (%1)").arg(factory.displayName));
    SelectTemplateItem(*m_list, factory.defaultTemplateName);
    m_list->setFocus();
}

TCreateFromTemplateDialog::~TCreateFromTemplateDialog() = default;

TRef<TDocument> TCreateFromTemplateDialog::Run(QWidget* parent, TDocFactory& factory, bool direct, bool* createdBlank,
                                               const TSamplePattern* properties, bool flag, int placement,
                                               const TDocViewPlacement* insertOptions)
{
    // Both an empty default file name and a failed creation fall through to the dialog, so a
    // default template that can't be used still leaves the user a choice.
    if (direct) {
        const TFileName file = factory.GetDefaultTemplateFile();
        if (!file.IsEmpty())
            if (TRef<TDocument> document =
                    FromTemplate(parent, factory, kUntitledName, file, flag, placement, insertOptions))
                return document;
    }
    {
        // The dialog is built even if it will not be shown, because its constructor fills the list
        // that is counted next. The block destroys it before the blank document is made further
        // down.
        TCreateFromTemplateDialog dialog(parent, factory);
        if (dialog.m_list->count() > 0) {
            if (createdBlank)
                *createdBlank = false;
            // Stays null when the user cancels, and Run then returns null without trying the blank
            // document below.
            TRef<TDocument> document;
            if (dialog.Exec() == QDialog::Accepted) {
                if (dialog.m_result == 2) {
                    // Stored only when a template was accepted; after "None" or Cancel the earlier
                    // setting remains. A checked box gives mode 2, the template's name, an
                    // unchecked one mode 1, untitled.
                    gUseTemplateName = dialog.m_useTemplateName->isChecked();
                    document = FromTemplate(parent, factory, gUseTemplateName ? kTemplateName : kUntitledName,
                                            dialog.m_chosenTemplate, flag, placement, insertOptions);
                } else if (dialog.m_result == 1) {
                    document = factory.NewDocument(parent, properties, flag, 0);
                    if (createdBlank)
                        *createdBlank = true;
                }
            }
            return document;
        }
    }
    if (createdBlank)
        *createdBlank = true;
    TRef<TDocument> document = factory.NewDocument(parent, properties, flag, 0);
    // NewDocument is not told the placement, so the insertion is done here. Without an open
    // project the document is returned uninserted.
    if (document && (placement == 1 || placement == 2))
        if (TProject* project = TProject::GetInstance())
            project->InsertDoc(document.get(), 2, TDocViewPlacement::Ordinary(), true);
    return document;
}

void TCreateFromTemplateDialog::ChooseItem(QListWidgetItem* item)
{
    // Both results must be set before done(), which ends the Exec call in Run that reads them
    // afterwards. The item carries its template's file name under Qt::UserRole, apart from the
    // text it shows.
    m_result = 2;
    m_chosenTemplate = TFileName(item->data(Qt::UserRole).toString());
    done(QDialog::Accepted);
}

// Works as a toggle on the current template: with "Song" as the default, choosing "Song" clears
// it, while choosing "Drums" makes "Drums" the default. Without a current item nothing changes.
void TCreateFromTemplateDialog::_SetAsDefault()
{
    QListWidgetItem* current = m_list->currentItem();
    if (!current)
        return;
    // The name is copied because the list is filled again below; the item is then found by name
    // and not through the old pointer.
    const QString name = current->text();
    m_factory->defaultTemplateName = name == m_factory->defaultTemplateName ? QString() : name;
    FillTemplateList(m_list, false, false);
    SelectTemplateItem(*m_list, name);
    // An emptied name means that the default was just cleared, and the message about "New" would
    // not apply.
    if (!m_factory->defaultTemplateName.isEmpty())
        ShowInformationMessageOnce(
            {.kind = kPrefAnswerDontShowMessage, .key = "DefTemplate", .scope = kPrefScopePermanent},
            tr("From now on, the command \"New\" <i>directly</i> creates a document based on the template \"%1\"")
                .arg(m_factory->defaultTemplateName));
    m_open->setDefault(true);
    m_open->setFocus();
}

void TCreateFromTemplateDialog::_Open()
{
    // Without a current item the dialog stays open.
    if (QListWidgetItem* current = m_list->currentItem())
        ChooseItem(current);
}

void TCreateFromTemplateDialog::_None()
{
    // Accepted like a template choice; the 1 is what makes Run create a blank document.
    m_result = 1;
    done(QDialog::Accepted);
}

void TCreateFromTemplateDialog::_Explore()
{
    ExploreTemplates();
}

void TCreateFromTemplateDialog::_SelectionChange()
{
    // Follows the current item, the same one that _Open will use, so the button is enabled just
    // when _Open has something to choose.
    m_open->setEnabled(m_list->currentItem() != nullptr);
    m_open->setDefault(true);
}

void TCreateFromTemplateDialog::_ItemDoubleClicked(QListWidgetItem* item)
{
    // A double click chooses the clicked item itself, without going through the current item as
    // _Open does.
    if (item)
        ChooseItem(item);
}
