/*
 * Joins QWizard to the dialog behaviour of TDialogBase. The overridden exec, done and event
 * handlers pass their calls to that base, while the Base... methods give it a way to reach
 * QWizard's own handling. The wizard also keeps a preset box level with its buttons whenever it is
 * shown or resized.
 */
#include "qtx/dialogs/wizard.h"

#include "qtx/dialogs/dialog_buttons.h"
#include "qtx/dialogs/dialog_properties.h"
#include "qtx/presets/preset_box.h"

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

    // Finish borrows the Apply icon.
    SetStandardButtonIcon(button(FinishButton), QDialogButtonBox::Apply);
    button(FinishButton)->setWhatsThis(QDialog::tr("Process according to all settings."));
}

// Accepting the override claims Escape as an ordinary key press for the wizard, so a shortcut
// bound to Escape doesn't fire instead.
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

// Prefers m_presetBox and otherwise searches the children; without a box it does nothing.
void TWizard::PlacePresetBox()
{
    // The box sits at the left of the button row, where a wizard has no buttons.
    TPresetBox* box = m_presetBox ? m_presetBox : findChild<TPresetBox*>();
    if (!box)
        return;
    const QAbstractButton* cancel = button(QWizard::CancelButton);
    // With a visible Cancel button whose top is at 360, the box goes to 363. Otherwise it goes 30
    // pixels above the bottom edge, so 370 in a wizard 400 high.
    const int y = cancel && cancel->isVisible() ? cancel->geometry().top() + 3 : height() - 30;
    box->move(10, y);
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
    // Needed besides the call in resizeEvent, because a box may have been added since the last
    // resize.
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

// Deliberately empty: QWidget's version would ignore the event and let it travel on to the parent.
void TWizard::contextMenuEvent(QContextMenuEvent*) {}

// Names QWizard explicitly, as a plain done() would lead back to the override above and into _done
// again. The other Base... methods do the same for their events.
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
