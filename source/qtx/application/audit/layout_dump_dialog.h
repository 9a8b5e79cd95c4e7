#pragma once

#include "qtx/dialogs/dialog.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace Ui {
struct DumpLayoutDialog {
    void setupUi(QDialog* form);

    QGridLayout* gridLayout = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QFormLayout* formLayout = nullptr;
    QCheckBox* m_dumpHiddenWidgets = nullptr;
    QCheckBox* m_dumpStdWidgetsInternals = nullptr;
    QComboBox* m_dumpFromParent = nullptr;
    QLabel* label = nullptr;
    QGroupBox* m_whatTopWindow = nullptr;
    QFormLayout* formLayout_2 = nullptr;
    QRadioButton* m_mainWindow = nullptr;
    QRadioButton* m_widgetAtMouse = nullptr;
    QRadioButton* m_widgetWithObjectName = nullptr;
    QLineEdit* m_objectName = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
    QPlainTextEdit* m_text = nullptr;
};
} // namespace Ui

/// The developer's window that writes the layout tree of a widget as text, into its text box and onto the clipboard:
/// of the main window, of the widget under the mouse when F1 is pressed while it is open, or of a widget named by
/// the user, optionally from a parent some levels up. Modeless, at most one, deleted when closed. Main thread.
class TDumpLayoutDialog : public TDialog, public Ui::DumpLayoutDialog {
    Q_OBJECT

public:
    explicit TDumpLayoutDialog(QWidget* parent = nullptr);

    /// Dumps the widget, or its ancestor that many levels up; clears the text when there is none.
    void DumpWidget(QWidget* widget, int levelsUp);
    /// Copies the form into the remembered choices.
    void StoreSettings();
    void done(int result) override;

    /// The remembered choices, kept with the settings.
    struct TChoices {
        QString objectName;
        int whatWidget = 0; ///< 0 the main window, 1 the widget under the mouse, 2 the widget of the object name.
        bool dumpStandardInternals = false;
        bool dumpHidden = false;
        int levels = 0;
    };
    static TChoices& Choices();

protected:
    /// The dialog base keeps its configuration; the choices go with them.
    void StoreSettings(TTaggedOutputStream& config, int result) override;

private:
    void _ButtonClicked(QAbstractButton* button);
    void Apply();
};

/// True while the dialog is open: the help key then dumps the widget under the mouse instead of showing help.
extern bool DumpLayoutDialogIsOpen;

/// Shows the dialog of that name below the parent, making it when there is none.
void ShowDumpLayoutDialog(QWidget* parent, const char* name);
TDumpLayoutDialog* FindDumpLayoutDialog(QObject* root, const char* name);
/// What the help key does while the dialog is open. True when it dumped the widget under the mouse.
bool DumpWidgetUnderMouseForHelp(QWidget* mainWindow);
