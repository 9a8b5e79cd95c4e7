/*
 * Lets the user edit custom variables and text snippets and look up automatic variables, on three
 * tabs backed by three models. The constructor copies the lists of the global record into the
 * models, and edits stay there until OnAccepted filters, sorts and writes them back. Alongside,
 * _UserDataChange mirrors the custom variables into m_preset for the preset box, and
 * OnPresetLoaded carries a preset the user picks the other way, into the table. The same class
 * serves as a modal window or, through an adapter, as a page embedded in another window.
 */
#include "audio/variables/dialogs/variables_and_snippets_dialog.h"

#include "audio/variables/contextual_variable_set.h"
#include "audio/variables/dialogs/variable_models.h"
#include "audio/variables/variable_menus.h"
#include "audio/variables/variables_and_snippets.h"
#include "base/settings/auto_setting.h"
#include "documents/audio_object.h"
#include "qtx/dialogs/dialog_helpers.h"
#include "qtx/dialogs/form.h"
#include "qtx/presets/preset_box.h"
#include "qtx/views/delegates/editing_delegates.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

// The position in this array is the tab index, so the order must match that of the pages in
// setupUi.
const char* const kPageCommands[] = {"ActEditCustomVariables", "ActEditAutoVariables", "ActEditTextSnippets"};

// Columns fit their contents and the last one takes the remaining width. Row heights are fixed at
// the header's minimum, which keeps the rows compact.
void SetUpHeaders(QTableView* view)
{
    QHeaderView* header = view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    QHeaderView* rows = view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(rows->minimumSectionSize());
    rows->hide();
}

// Falls back to an empty record when there is no global one, so the constructor can read its lists
// without a null check. The result is read-only; OnAccepted fetches the global pointer itself
// because it has to write.
const TVariablesAndSnippets& Record()
{
    static const TVariablesAndSnippets empty;
    const TVariablesAndSnippets* record = TVariablesAndSnippets::Global();
    return record ? *record : empty;
}

} // namespace

void Ui::VariablesAndSnippets::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form,
          {.name = "VariablesAndSnippets",
           .title = tr("Variables"),
           .size = {758, 617},
           .sizeGrip = true,
           .whatsThisButton = "topRight"},
          Grid{
              {CONTROL(m_tabs).Pages({
                  CONTROL(m_tabs2)
                      .Text(tr("Custom Variables"))
                      .Holds(Grid{
                          {Row{CONTROL(m_addVariable).Icon("plus 16").WhatsThis(tr("Creates a new variable.")),
                               CONTROL(m_removeVariable)
                                   .Icon("minus 16")
                                   .WhatsThis(tr("Deletes the currently edited variable.")),
                               Stretch()}},
                          {CONTROL(m_userVariablesView)},
                          {CONTROL(m_presetBox).Set("CanRestoreFactorySettings", false)},
                      }),
                  CONTROL(tab)
                      .Text(tr("Auto Variables"))
                      .Holds(Grid{
                          {CONTROL(label)
                               .Text(tr("The values of these variables are <b>automatically</b> set when running "
                                        "$APP_NAME$."))
                               .WordWrap()},
                          {CONTROL(label_2).Text(tr("This table is a read-only reference.")).WordWrap()},
                          {CONTROL(m_autoVariablesView)},
                      }),
                  CONTROL(tab_2)
                      .Text(tr("Text Snippets"))
                      .Holds(Grid{
                          {Row{CONTROL(m_addSnippet).Icon("plus 16"), CONTROL(m_removeSnippet).Icon("minus 16"),
                               Stretch()}},
                          {CONTROL(m_snippets)},
                      }),
              })},
              {CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help)},
          });
    m_tabs->setCurrentIndex(0);
}

// The order of the steps matters: the models are filled first, setupUi then creates the widgets,
// the views get their models, and signals are connected last. Selection models in particular exist
// only once a view has its model.
TVariablesAndSnippetsDialog::TVariablesAndSnippetsDialog(QWidget* parent, bool embedded, const QByteArray& command)
    : TDialog(parent, embedded
                          ? Qt::SubWindow | Qt::CustomizeWindowHint
                          : Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    // Shared by two users below: its autoVariables fill the reference table, and the delegate of
    // the value column receives the set itself.
    m_variableSet = std::make_shared<TContextualVariableSet>(TContextualVariableSet::kTexts, Record(),
                                                             FindVariableContextDocument(), nullptr, TFileName(), -1);
    m_userVariablesModel = new TUserVariablesModel(this);
    m_autoVariablesModel = new TAutoVariablesModel(this);
    m_snippetsModel = new QStringListModel(this);
    // Direct assignment sends no reset signal, which works here because no view is attached yet.
    // Once the views are connected, replace the user's list through Reset.
    m_userVariablesModel->variables = Record().userVariables;
    m_snippetsModel->setStringList(Record().snippets);
    m_autoVariablesModel->variables = Record().autoVariables;

    setupUi(this);
    // An embedded page has no buttons of its own, as its host applies the changes through the
    // adapter.
    if (embedded) {
        m_buttonBox->hide();
        setSizeGripEnabled(false);
    } else {
        InitButtonBox(m_buttonBox);
    }
    // The dialog base hands the box's loaded presets to OnPresetLoaded.
    Ui::VariablesAndSnippets::m_presetBox->SetPreset(this, &m_preset, true);

    SetUpHeaders(m_userVariablesView);
    m_userVariablesView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_userVariablesView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_userVariablesView->setModel(m_userVariablesModel);
    // This must follow setModel, which gives the view a new selection model; a connection made
    // earlier would stay with the old one.
    connect(m_userVariablesView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TVariablesAndSnippetsDialog::_UserVariableSelectionChanged);
    m_userVariablesView->setItemDelegateForColumn(2, new TLineEditItemDelegate(m_userVariablesView, m_variableSet));

    SetUpHeaders(m_autoVariablesView);
    m_autoVariablesView->setSelectionMode(QAbstractItemView::NoSelection);
    // The list of the variable set, built with the context document, takes the place of the
    // record's list before the view is attached.
    m_autoVariablesModel->variables = m_variableSet->autoVariables;
    m_autoVariablesView->setModel(m_autoVariablesModel);

    m_snippets->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_snippets->setModel(m_snippetsModel);
    connect(m_snippets->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TVariablesAndSnippetsDialog::_SnippetSelectionChanged);

    connect(m_addVariable, &QToolButton::clicked, this, &TVariablesAndSnippetsDialog::_AddVariable);
    connect(m_removeVariable, &QToolButton::clicked, this, &TVariablesAndSnippetsDialog::_RemoveVariable);
    connect(m_addSnippet, &QToolButton::clicked, this, &TVariablesAndSnippetsDialog::_AddSnippet);
    connect(m_removeSnippet, &QToolButton::clicked, this, &TVariablesAndSnippetsDialog::_RemoveSnippet);

    // Fills m_preset from the initial rows. The two remove buttons also need a first state here,
    // because their slots run just when a selection changes.
    _UserDataChange();
    m_removeVariable->setEnabled(m_userVariablesView->selectionModel()->hasSelection());
    m_removeSnippet->setEnabled(m_snippets->selectionModel()->hasSelection());
    // The tables come from the record, never from the preset last used.
    m_loadLastPreset = false;
    // Covers edits of cells. Inserting or removing rows does not emit dataChanged, which is why
    // the add and remove slots call _UserDataChange themselves.
    connect(m_userVariablesModel, &QAbstractItemModel::dataChanged, this,
            &TVariablesAndSnippetsDialog::_UserDataChange);

    // A match opens that page and sets m_noTabRestore so that the page shown last does not replace
    // it. For example, "ActEditTextSnippets" is entry 2 and opens the third tab. An empty or
    // unknown command leaves both untouched.
    for (int page = 0; page < 3; ++page) {
        if (command == kPageCommands[page]) {
            m_tabs->setCurrentIndex(page);
            m_noTabRestore = true;
        }
    }
}

TVariablesAndSnippetsDialog::~TVariablesAndSnippetsDialog() = default;

// Rebuilds the preset's list from the table, with clones so that the preset owns its variables
// apart from the model. The title is updated last, when the preset already holds the new state.
void TVariablesAndSnippetsDialog::_UserDataChange()
{
    m_preset.variables.clear();
    for (const TTextVariable& variable : m_userVariablesModel->variables)
        m_preset.variables.emplace_back(variable.Clone());
    _UpdateTitle();
}

// InsertFirst puts the new variable at row 0, so the index for scrolling and selecting must be
// taken after it.
void TVariablesAndSnippetsDialog::_AddVariable()
{
    m_userVariablesModel->InsertFirst();
    const QModelIndex first = m_userVariablesModel->index(0, 0);
    m_userVariablesView->scrollTo(first);
    m_userVariablesView->setCurrentIndex(first);
    _UserDataChange();
}

void TVariablesAndSnippetsDialog::_AddSnippet()
{
    m_snippetsModel->insertRows(0, 1);
    const QModelIndex first = m_snippetsModel->index(0);
    m_snippets->scrollTo(first);
    m_snippets->setCurrentIndex(first);
    m_snippets->edit(first);
    _UserDataChange();
}

void TVariablesAndSnippetsDialog::_RemoveVariable()
{
    // The view allows a single selection, so the first index names the row to delete.
    const QModelIndexList selected = m_userVariablesView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    m_userVariablesModel->RemoveAt(selected.first().row());
    _UserDataChange();
}

void TVariablesAndSnippetsDialog::_RemoveSnippet()
{
    const QModelIndexList selected = m_snippets->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    m_snippetsModel->removeRows(selected.first().row(), 1);
    _UserDataChange();
}

// Loads not made by the user are ignored, as they would overwrite the rows taken from the record.
// The preset holds pointers and the model holds values, hence the copy. Reset emits no
// dataChanged, so _UserDataChange does not rebuild the preset that was just loaded.
void TVariablesAndSnippetsDialog::OnPresetLoaded(ETypePreset, FPresetLoadContexts context)
{
    if (!(context & kLoadByUser))
        return;
    TTextVariables variables;
    for (const auto& variable : m_preset.variables)
        variables.push_back(*variable);
    m_userVariablesModel->Reset(variables);
}

void TVariablesAndSnippetsDialog::_UserVariableSelectionChanged()
{
    m_removeVariable->setEnabled(m_userVariablesView->selectionModel()->hasSelection());
}

void TVariablesAndSnippetsDialog::_SnippetSelectionChanged()
{
    m_removeSnippet->setEnabled(m_snippets->selectionModel()->hasSelection());
}

// Without a global record there is nowhere to store the lists and nothing is saved. Otherwise both
// lists are written to the record before the one Save call at the end.
void TVariablesAndSnippetsDialog::OnAccepted()
{
    TVariablesAndSnippets* record = TVariablesAndSnippets::Global();
    if (!record)
        return;
    // Text still in an open cell editor has not reached the model yet; without this step the last
    // edit would be lost.
    CommitEditorData();
    TTextVariables variables;
    for (const TTextVariable& variable : m_userVariablesModel->variables) {
        // Drops rows left completely blank, such as one added and never filled in. A row with just
        // a name, a code or a value is kept.
        if (!variable.code.isEmpty() || !variable.name.isEmpty() || !variable.value.isEmpty())
            variables.push_back(variable);
    }
    // A stable sort keeps variables that compare equal in the order they had in the table.
    std::stable_sort(variables.begin(), variables.end(),
                     [](const TTextVariable& a, const TTextVariable& b) { return a.Compare(b) < 0; });
    record->userVariables = variables;
    QStringList snippets;
    for (const QString& snippet : m_snippetsModel->stringList()) {
        // Snippets that are blank after trimming are dropped, so "  " vanishes and " Hello " is
        // stored as "Hello".
        const QString trimmed = snippet.trimmed();
        if (!trimmed.isEmpty())
            snippets.append(trimmed);
    }
    // Sorting ignores case: "Beta", "alpha" becomes "alpha", "Beta", while "b" and "B" keep their
    // relative order.
    std::stable_sort(snippets.begin(), snippets.end(),
                     [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    record->snippets = snippets;
    GetVariablesAndSnippetsSetting().Save(true);
}

TDialogAdapter* CreateVariablesDialogAdapter(QWidget* parent)
{
    // The empty command matches no page, so the dialog does not force a tab.
    auto* dialog = new TVariablesAndSnippetsDialog(parent, true, {});
    auto* adapter = new TDialogAdapter(dialog);
    // Replaces the flags set by the constructor. Without Qt::SubWindow the dialog is an ordinary
    // child widget that fits into the host's layout.
    dialog->setWindowFlags(Qt::CustomizeWindowHint);
    return adapter;
}

bool EditVariablesAndSnippets(QWidget* parent, const QByteArray& command)
{
    // The dialog lives on the stack for the duration of the modal call, and its working copies go
    // with it.
    TVariablesAndSnippetsDialog dialog(parent, false, command);
    return dialog.Exec() == QDialog::Accepted;
}
