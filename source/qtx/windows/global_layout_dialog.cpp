/*
 * Lets the user save the present window layout as a named preset, through a modal run of a small
 * dialog. LetUserSaveWindowLayout sets the dialog up, runs it, reads the chosen file name and
 * deletes it before the layout is captured and written. Every way of closing passes through
 * done(), which keeps the dialog open until the file title is acceptable. After a successful
 * write, the cached file list is dropped and the application's signals are emitted so that
 * listeners can catch up.
 */
#include "qtx/windows/global_layout_dialog.h"

#include "base/file_names/file_name_list_cache.h"
#include "base/threads/event_pumping.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/builder_records.h"
#include "qtx/commands/custom_action_helper.h"
#include "qtx/documents/dialogs/save_file_as_dialog.h"
#include "qtx/presets/save_preset_dialog.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "qtx/windows/window_layout_config.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWindow>

void Ui::GlobalLayoutDialog::setupUi(QDialog* dialog)
{
    dialog->setObjectName("GlobalLayoutDialog");
    dialog->resize(411, 451);
    dialog->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    dialog->setSizeGripEnabled(true);
    dialog->setModal(false);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName("verticalLayout");
    m_presetSaveBox = new TSavePresetBox(dialog);
    m_presetSaveBox->setObjectName("m_presetSaveBox");
    verticalLayout->addWidget(m_presetSaveBox);
    verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_shortcut = new QCheckBox(dialog);
    m_shortcut->setObjectName("m_shortcut");
    m_shortcut->setIcon(QIcon(":/icons/shortcut 16.png"));
    verticalLayout->addWidget(m_shortcut);
    verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName("m_buttonBox");
    m_buttonBox->setStandardButtons(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    verticalLayout->addWidget(m_buttonBox);
    // Comes last because it sets texts on widgets that must exist by then.
    retranslateUi(dialog);
}

void Ui::GlobalLayoutDialog::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("GlobalLayoutDialog", "Workspace Layout"));
    m_shortcut->setText(QCoreApplication::translate("GlobalLayoutDialog", "Associate shortcut"));
}

// The layout is borrowed and must outlive the dialog.
TGlobalLayoutDialog::TGlobalLayoutDialog(QWidget* parent, TWindowLayoutConfig* layout)
    : TDialog(parent, kStandardDialogFlags), m_layout(layout)
{
}

// Overrides the common end of accept() and reject(), so the title is checked however the dialog
// was accepted. Any other result skips the check.
void TGlobalLayoutDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        QLineEdit* field = m_presetSaveBox->Form().m_fileTitle;
        if (!CheckFileTitleInput(field, field->text())) {
            field->setFocus();
            // Returning without BaseDone leaves the dialog open and its exec() running, with the
            // focus on the title to correct.
            return;
        }
        UiToPreset();
        OnAccepted();
    } else {
        OnRejected();
    }
    // TODO(qtx): stop the preset watch timer when one runs.
    BaseDone(result);
}

void LetUserSaveWindowLayout(QWidget* parent, TMenuCommandBarBuilder*, TCustomActionHelper& customAction)
{
    // Declared before the dialog, which keeps a pointer to it. It supplies the preset folder and
    // extension now and takes the captured layout later.
    TWindowLayoutConfig layout;
    auto* dialog = new TGlobalLayoutDialog(parent, &layout);
    dialog->setupUi(dialog);
    ShareWhatsThisWithBuddies(dialog);
    dialog->InitButtonBox(dialog->m_buttonBox, 0, false);
    dialog->m_presetSaveBox->Init(layout.ap_presetFolder(), {}, QString(), layout.GetExtension().c_str(),
                                  dialog->m_shortcut, customAction);
    // Choosing a file name in the box and pressing Save both end in done(), so both get the title
    // check.
    QObject::connect(dialog->m_presetSaveBox, &TSavePresetBox::signalUserHasSelectedFileName, dialog, &QDialog::accept);
    QObject::connect(dialog->m_buttonBox->button(QDialogButtonBox::Save), &QPushButton::clicked, dialog,
                     &QDialog::accept);
    dialog->AfterSetup();
    dialog->m_presetSaveBox->Form().m_fileTitle->setFocus();
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // The dialog's widgets are read before it is deleted, here and for the file name below.
    const bool associateShortcut = dialog->m_shortcut->isChecked();
    if (!accepted) {
        delete dialog;
        return;
    }
    const TFileName file = dialog->m_presetSaveBox->GetResultFileName(true);
    delete dialog;
    if (file.IsEmpty())
        return;
    // Handles pending events, such as repaints after the dialog has gone, before the capture. User
    // input is left in the queue so that it cannot change the layout in between.
    ProcessApplicationEvents("void LetUserSaveWindowLayout(QWidget *, TMenuCommandBarBuilder *, TCustomActionHelper &)",
                             5, QEventLoop::ExcludeUserInputEvents);
    layout.CaptureLayout();
    // A failed write ends here, so neither the cache nor the menus are touched for a preset that
    // was not saved.
    if (!layout.ap_writeFile(parent, file, false, true))
        return;
    // The cached list of this folder may lack the new file.
    InvalidateCachedFileNameList(file.GetParent());
    if (auto* application = TGuiApplication::GetInstance()) {
        TMenuReference reference;
        reference.menuKey = TActionKey("SubMenuMultiLayout");
        reference.value = 5;
        emit application->signalMenuCustomization(reference);
        QWidget* main = application->GetMainWindow();
        // Emitting the signal by hand does not move the focus. Listeners see it leave and then
        // return to the main window, and they get null again if there is no main window or it has
        // no native window yet.
        emit application->focusWindowChanged(nullptr);
        emit application->focusWindowChanged(main ? main->windowHandle() : nullptr);
    }
    if (associateShortcut) {
        // TODO(qtx): let the user bind a shortcut that applies the new preset (AssociatePresetShortcut).
    }
}
