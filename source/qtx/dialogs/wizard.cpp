#include "qtx/dialogs/wizard.h"

#include "qtx/dialogs/dialog_buttons.h"
#include "qtx/dialogs/dialog_properties.h"

#include <QAbstractButton>
#include <QKeyEvent>

TWizard::TWizard(QWidget* parent, Qt::WindowFlags flags)
    : QWizard(parent, AdjustWindowFlags(flags)), TDialogBase(this, parent)
{
    Init();
    setProperty(kWhatsThisButtonProperty, "topRight");
    AddWhatsThisButton(this);
}

void TWizard::InitButtons()
{
    SetStandardButtonIcon(button(CancelButton), QDialogButtonBox::Cancel);
    button(CancelButton)->setWhatsThis(QDialog::tr("Close the window and discard any changes."));

    m_helpButton = button(HelpButton);
    SetStandardButtonIcon(m_helpButton, QDialogButtonBox::Help);
    m_helpButton->hide();
    connect(this, &QWizard::helpRequested, GetProxy(), &TDialogProxy::_Help);

    SetStandardButtonIcon(button(FinishButton), QDialogButtonBox::Apply);
    button(FinishButton)->setWhatsThis(QDialog::tr("Process according to all settings."));
}

bool TWizard::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QWizard::event(event);
}

void TWizard::resizeEvent(QResizeEvent* event)
{
    QWizard::resizeEvent(event);
    PlacePresetBox();
}

void TWizard::PlacePresetBox()
{
    // TODO(qtx): move the TPresetBox, if any, to x = 10 and 3 below the top of Cancel, or 30 above the bottom without
    // it.
}

int TWizard::exec()
{
    return Exec();
}

void TWizard::done(int result)
{
    _done(result);
}

void TWizard::_Help()
{
    TDialogBase::_Help();
}

void TWizard::showEvent(QShowEvent* event)
{
    _showEvent(event);
    PlacePresetBox();
}

void TWizard::hideEvent(QHideEvent* event)
{
    _hideEvent(event);
}

void TWizard::closeEvent(QCloseEvent* event)
{
    _closeEvent(event);
}

void TWizard::timerEvent(QTimerEvent* event)
{
    _timerEvent(event);
}

void TWizard::contextMenuEvent(QContextMenuEvent*) {}

void TWizard::BaseDone(int result)
{
    QWizard::done(result);
}

void TWizard::BaseShowEvent(QShowEvent* event)
{
    QWizard::showEvent(event);
}

void TWizard::BaseHideEvent(QHideEvent* event)
{
    QWizard::hideEvent(event);
}

void TWizard::BaseCloseEvent(QCloseEvent* event)
{
    QWizard::closeEvent(event);
}

void TWizard::BaseTimerEvent(QTimerEvent* event)
{
    QWizard::timerEvent(event);
}
