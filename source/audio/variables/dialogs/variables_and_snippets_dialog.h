#pragma once

#include "audio/variables/text_variable_config.h"
#include "qtx/dialogs/dialog.h"

#include <QByteArray>

#include <memory>

class QDialogButtonBox;
class QItemSelection;
class QLabel;
class QListView;
class QStringListModel;
class QTabWidget;
class QTableView;
class QToolButton;
class TAutoVariablesModel;
class TContextualVariableSet;
class TDialogAdapter;
class TPresetBox;
class TUserVariablesModel;

namespace Ui {
struct VariablesAndSnippets {
    void setupUi(QWidget* form);

    QTabWidget* m_tabs = nullptr;
    QWidget* m_tabs2 = nullptr;
    QToolButton* m_addVariable = nullptr;
    QToolButton* m_removeVariable = nullptr;
    QTableView* m_userVariablesView = nullptr;
    TPresetBox* m_presetBox = nullptr;
    QWidget* tab = nullptr;
    QLabel* label = nullptr;
    QLabel* label_2 = nullptr;
    QTableView* m_autoVariablesView = nullptr;
    QWidget* tab_2 = nullptr;
    QToolButton* m_addSnippet = nullptr;
    QToolButton* m_removeSnippet = nullptr;
    QListView* m_snippets = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(VariablesAndSnippets)
};
} // namespace Ui

/// Where the user keeps the custom variables and the text snippets of the process-wide record, and looks up the
/// automatic variables with their values for the current document. The tables are working copies: accepting stores
/// them in the record and saves its file at once. Modal, or embedded as a page of the options. Main thread.
class TVariablesAndSnippetsDialog : public TDialog, private Ui::VariablesAndSnippets {
    Q_OBJECT

public:
    /// `command` names the page to open on ("ActEditCustomVariables", "ActEditAutoVariables",
    /// "ActEditTextSnippets"); any other opens the page shown last.
    TVariablesAndSnippetsDialog(QWidget* parent, bool embedded, const QByteArray& command);
    ~TVariablesAndSnippetsDialog() override;

protected slots:
    void _UserDataChange();
    void _AddVariable();
    void _AddSnippet();
    void _RemoveVariable();
    void _RemoveSnippet();
    void _UserVariableSelectionChanged();
    void _SnippetSelectionChanged();

protected:
    void OnAccepted() override;
    void OnPresetLoaded(ETypePreset type, FPresetLoadContexts context) override;

private:
    std::shared_ptr<TContextualVariableSet> m_variableSet;
    TTextVariableConfig m_preset;
    TUserVariablesModel* m_userVariablesModel = nullptr;
    TAutoVariablesModel* m_autoVariablesModel = nullptr;
    QStringListModel* m_snippetsModel = nullptr;
};

/// The dialog as a page of another window: a plain child widget that the host adds to its layout and applies
/// through the adapter.
TDialogAdapter* CreateVariablesDialogAdapter(QWidget* parent);

/// Opens the dialog modally on the page of the command; true when it was accepted.
bool EditVariablesAndSnippets(QWidget* parent, const QByteArray& command);
