/*
 * Builds the dump window, keeps its choices between openings, and turns a chosen widget into text
 * in the box and on the clipboard. The form and the static TChoices are separate: StoreSettings
 * copies the form into the choices before a dump, on closing and when the configuration is saved,
 * and the dump then reads the choices. Two routes lead to DumpWidget: the Apply button, for the
 * main window or a named widget, and DumpWidgetUnderMouseForHelp, for the widget at the cursor.
 * The global flag, raised by the constructor and lowered by done(), tells the second route whether
 * to look for a dialog.
 */
#include "qtx/application/audit/layout_dump_dialog.h"

#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/audit/layout_dump.h"
#include "qtx/application/gui_application.h"
#include "qtx/tool/widgets/radio_group.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "qtx/tool/window_activation.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

bool DumpLayoutDialogIsOpen = false;

namespace {

// Levels run from 0 to 6: the widget itself and up to six parents above it.
constexpr int kLevelCount = 7;
// The values are saved as TChoices::whatWidget and also serve as the variants of the radio group,
// so renumbering them would change what a saved choice means.
enum EWhatWidget : int { kMainWindow = 0, kWidgetAtMouse = 1, kWidgetWithName = 2 };

class TAutoSetting_DumpLayoutDialog final : public TAutoSetting {
public:
    TAutoSetting_DumpLayoutDialog() : TAutoSetting(102, "DumpLayoutDialog") {}

protected:
    void ReadFromStream(TTaggedInputStream& stream) override { Transfer(stream); }
    void WriteToStream(TTaggedOutputStream& stream) override { Transfer(stream); }

private:
    // One list of fields serves both reading and writing, so the tags cannot differ between the
    // two directions. A new choice needs a line here to be kept with the settings.
    static void Transfer(auto& stream)
    {
        TDumpLayoutDialog::TChoices& choices = TDumpLayoutDialog::Choices();
        stream.Field(choices.objectName, "obj");
        stream.Field(choices.whatWidget, "ww");
        stream.Field(choices.dumpStandardInternals, "std");
        stream.Field(choices.dumpHidden, "hid");
        stream.Field(choices.levels, "lev");
    }
};

TAutoSetting_DumpLayoutDialog gDumpLayoutSetting;

// Compares the whole name, case included, and returns the first match. allWidgets() promises no
// order, so it is not defined which of several widgets with the same name is found. Apply passes
// the option for hidden widgets as hiddenToo, since a hidden widget gives an empty dump without
// that option.
QWidget* FindNamedWidget(const QString& name, bool hiddenToo)
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (widget->objectName() == name && (hiddenToo || widget->isVisible()))
            return widget;
    }
    return nullptr;
}

QWidget* ApplicationMainWindow()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application ? application->GetMainWindow() : nullptr;
}

} // namespace

// A tool for developers: its texts are not translated.
void Ui::DumpLayoutDialog::setupUi(QDialog* form)
{
    // DumpWidgetUnderMouseForHelp looks the dialog up by this name; under another name it would
    // not find it.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("DumpLayoutDialog"));
    form->setWindowTitle(QStringLiteral("Dump Widget Layouts"));
    form->resize(804, 653);
    form->setSizeGripEnabled(true);
    const auto named = [](auto* object, const char* name) {
        object->setObjectName(QString::fromLatin1(name));
        return object;
    };
    gridLayout = named(new QGridLayout(form), "gridLayout");
    groupBox_2 = named(new QGroupBox(QStringLiteral("Options"), form), "groupBox_2");
    groupBox_2->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    formLayout = named(new QFormLayout(groupBox_2), "formLayout");
    m_dumpHiddenWidgets =
        named(new QCheckBox(QStringLiteral("Dump Hidden Widgets"), groupBox_2), "m_dumpHiddenWidgets");
    m_dumpStdWidgetsInternals = named(new QCheckBox(QStringLiteral("Dump Standard Widgets' internals"), groupBox_2),
                                      "m_dumpStdWidgetsInternals");
    m_dumpFromParent = named(new QComboBox(groupBox_2), "m_dumpFromParent");
    formLayout->setWidget(0, QFormLayout::LabelRole, m_dumpHiddenWidgets);
    formLayout->setWidget(1, QFormLayout::LabelRole, m_dumpStdWidgetsInternals);
    formLayout->setWidget(2, QFormLayout::LabelRole, m_dumpFromParent);
    formLayout->setItem(3, QFormLayout::LabelRole,
                        new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Expanding));

    m_whatTopWindow = named(new QGroupBox(QStringLiteral("Top Window From Which To Dump"), form), "m_whatTopWindow");
    m_whatTopWindow->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    formLayout_2 = named(new QFormLayout(m_whatTopWindow), "formLayout_2");
    m_mainWindow = named(new QRadioButton(QStringLiteral("Main Window"), m_whatTopWindow), "m_mainWindow");
    m_mainWindow->setChecked(true);
    m_widgetAtMouse = named(new QRadioButton(QStringLiteral("Widget under Mouse (press Shortcut F1)"), m_whatTopWindow),
                            "m_widgetAtMouse");
    m_widgetWithObjectName =
        named(new QRadioButton(QStringLiteral("Widget with objectName() containing..."), m_whatTopWindow),
              "m_widgetWithObjectName");
    m_objectName = named(new QLineEdit(m_whatTopWindow), "m_objectName");
    // Disabled to match the main-window button checked above; the connection at the end of this
    // method enables it together with its radio button.
    m_objectName->setEnabled(false);
    m_objectName->setMaximumWidth(300);
    formLayout_2->setWidget(0, QFormLayout::LabelRole, m_mainWindow);
    formLayout_2->setWidget(1, QFormLayout::LabelRole, m_widgetAtMouse);
    formLayout_2->setWidget(2, QFormLayout::LabelRole, m_widgetWithObjectName);
    formLayout_2->setWidget(3, QFormLayout::SpanningRole, m_objectName);

    label = named(new QLabel(QStringLiteral("Result is also copied to the clipboard"), form), "label");
    m_buttonBox = named(new QDialogButtonBox(Qt::Horizontal, form), "m_buttonBox");
    m_buttonBox->setStandardButtons(QDialogButtonBox::Apply | QDialogButtonBox::Reset | QDialogButtonBox::Close);
    m_text = named(new QPlainTextEdit(form), "m_text");
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);

    gridLayout->addWidget(m_whatTopWindow, 0, 0);
    gridLayout->addWidget(groupBox_2, 0, 1);
    gridLayout->addWidget(m_text, 1, 0, 1, 2);
    gridLayout->addWidget(label, 2, 0);
    gridLayout->addWidget(m_buttonBox, 2, 1);
    // Connected before the constructor restores the saved choice, so that checking the name button
    // there also enables the field.
    QObject::connect(m_widgetWithObjectName, &QRadioButton::toggled, m_objectName, &QLineEdit::setEnabled);
}

// A function-local static is made at the first call, so the setting object can use it whatever the
// order in which globals are constructed. It outlives the dialogs, which are deleted on closing.
TDumpLayoutDialog::TChoices& TDumpLayoutDialog::Choices()
{
    static TChoices choices;
    return choices;
}

TDumpLayoutDialog::TDumpLayoutDialog(QWidget* parent) : TDialog(parent, kStandardDialogFlags)
{
    setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    ShareWhatsThisWithBuddies(this, false);
    InitButtonBox(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &TDumpLayoutDialog::_ButtonClicked);

    const TChoices& choices = Choices();
    TRadioGroupHelper::Create(m_whatTopWindow, choices.whatWidget)
        ->AddButton(m_mainWindow, kMainWindow)
        ->AddButton(m_widgetAtMouse, kWidgetAtMouse)
        ->AddButton(m_widgetWithObjectName, kWidgetWithName);
    m_dumpHiddenWidgets->setChecked(choices.dumpHidden);
    m_dumpStdWidgetsInternals->setChecked(choices.dumpStandardInternals);
    m_objectName->setText(choices.objectName);
    // Raised at construction, before the caller shows the window; done() lowers it.
    DumpLayoutDialogIsOpen = true;

    m_dumpFromParent->addItem(QStringLiteral("Dump From Widget"), 0);
    for (int level = 1; level < kLevelCount; ++level)
        m_dumpFromParent->addItem(QStringLiteral("Dump From Parent / +%1").arg(level), level);
    // A saved level outside the list, such as 9, gives the index -1 and leaves the box without a
    // selection; StoreSettings then reads an invalid value and stores 0.
    m_dumpFromParent->setCurrentIndex(m_dumpFromParent->findData(choices.levels));
}

void TDumpLayoutDialog::StoreSettings()
{
    TChoices& choices = Choices();
    choices.whatWidget = TRadioGroupHelper::GetSelectedVariant(m_whatTopWindow).toInt();
    choices.dumpHidden = m_dumpHiddenWidgets->isChecked();
    choices.dumpStandardInternals = m_dumpStdWidgetsInternals->isChecked();
    choices.objectName = m_objectName->text();
    const QVariant level = m_dumpFromParent->currentData();
    choices.levels = level.isValid() ? level.toInt() : 0;
}

// The stream goes to the base alone; the choices are written by the auto setting, so here they
// just need to be current.
void TDumpLayoutDialog::StoreSettings(TTaggedOutputStream& config, int result)
{
    StoreSettings();
    TDialog::StoreSettings(config, result);
}

// The form is read before the base closes the dialog, because closing also schedules its deletion.
// After the base call no member is touched.
void TDumpLayoutDialog::done(int result)
{
    StoreSettings();
    TDialog::done(result);
    DumpLayoutDialogIsOpen = false;
}

// Apply and Reset make a button box emit neither accepted nor rejected, so the buttons are told
// apart here by their standard role.
void TDumpLayoutDialog::_ButtonClicked(QAbstractButton* button)
{
    switch (m_buttonBox->standardButton(button)) {
    case QDialogButtonBox::Close: close(); break;
    case QDialogButtonBox::Reset: m_text->clear(); break;
    case QDialogButtonBox::Apply: Apply(); break;
    default: break;
    }
}

void TDumpLayoutDialog::Apply()
{
    StoreSettings();
    const TChoices& choices = Choices();
    // With the widget at the mouse chosen, neither branch below runs: the null widget makes
    // DumpWidget empty the text box, and the dump waits for the help key.
    QWidget* widget = nullptr;
    int levels = 0;
    // The main window is dumped from itself; the chosen level is left out of account.
    if (choices.whatWidget == kMainWindow) {
        widget = ApplicationMainWindow();
    } else if (choices.whatWidget == kWidgetWithName) {
        // Many widgets have no object name, so an empty search text would match an arbitrary one
        // of them. Trimming serves this test alone; the search uses the text as typed.
        if (choices.objectName.trimmed().isEmpty())
            return;
        widget = FindNamedWidget(choices.objectName, choices.dumpHidden);
        levels = choices.levels;
    }
    DumpWidget(widget, levels);
}

void TDumpLayoutDialog::DumpWidget(QWidget* widget, int levelsUp)
{
    // Climbing past the topmost widget ends with null: two levels up from a widget with a single
    // ancestor gives no dump. parentWidget() also crosses window borders, so from a dialog it can
    // lead to the window that owns it.
    for (int level = 0; widget && level < levelsUp; ++level)
        widget = widget->parentWidget();
    // The clipboard keeps its earlier content in this case.
    if (!widget) {
        m_text->clear();
        return;
    }
    const TChoices& choices = Choices();
    const QString text = QString::fromUtf8(DumpWidgetLayouts(
        widget, {.dumpHidden = choices.dumpHidden, .dumpStandardInternals = choices.dumpStandardInternals}));
    m_text->setPlainText(text);
    QApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

TDumpLayoutDialog* FindDumpLayoutDialog(QObject* root, const char* name)
{
    if (!root)
        return nullptr;
    const QList<QDialog*> dialogs = root->findChildren<QDialog*>(QString::fromLatin1(name));
    // Other dialogs may bear the same object name, so the type decides.
    for (QDialog* dialog : dialogs) {
        if (auto* dump = qobject_cast<TDumpLayoutDialog*>(dialog))
            return dump;
    }
    return nullptr;
}

// An open dialog is found again when the name equals the object name that setupUi gives. Without a
// parent there is nothing to search and a new dialog is made.
void ShowDumpLayoutDialog(QWidget* parent, const char* name)
{
    QDialog* dialog = parent ? parent->findChild<QDialog*>(QString::fromLatin1(name)) : nullptr;
    if (!dialog)
        dialog = new TDumpLayoutDialog(parent);
    dialog->show();
    ActivateWindowOf(dialog);
}

bool DumpWidgetUnderMouseForHelp(QWidget* mainWindow)
{
    if (!DumpLayoutDialogIsOpen)
        return false;
    TDumpLayoutDialog* dialog = FindDumpLayoutDialog(mainWindow, "DumpLayoutDialog");
    if (!dialog)
        return false;
    // The user may have changed the form without pressing Apply, so it is read before the choice
    // is tested.
    dialog->StoreSettings();
    if (TDumpLayoutDialog::Choices().whatWidget != kWidgetAtMouse)
        return false;
    // With no widget of this application at the cursor, widgetAt() gives null and the text is
    // cleared; the key still counts as handled.
    dialog->DumpWidget(QApplication::widgetAt(QCursor::pos()), TDumpLayoutDialog::Choices().levels);
    return true;
}
