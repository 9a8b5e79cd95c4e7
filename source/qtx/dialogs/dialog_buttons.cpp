/*
 * Equips a dialog's standard buttons with icons, help texts and effects.
 * TDialogBase::InitButtonBox first swaps buttons as its flags ask and ties Apply and OK to the
 * proxy's enabling signals, then hands over to DressButtonBox, which reads kButtonDresses and
 * connects the clicks to the dialog or its proxy. The swap has to come first, because only buttons
 * present at the dressing get their icon, text and connections. SetStandardButtonIcon reads the
 * same table and takes any button, in a box or not.
 */
#include "qtx/dialogs/dialog_buttons.h"

#include "qtx/application/application.h"
#include "qtx/dialogs/dialog_base.h"
#include "qtx/dialogs/dialog_properties.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/texts/common_texts.h"
#include "qtx/style/texts/translation_contexts.h"
#include "qtx/windows/help/whats_this.h"

#include <QDialog>
#include <QPushButton>
#include <QShortcut>

namespace {

using Box = QDialogButtonBox;

struct TButtonDress {
    Box::StandardButton role;
    const char* icon;
    const char* whatsThis;
};

// A null icon or text leaves that of the button as it is. The texts are only marked here and
// translated by QDialog::tr in DressButtonBox, so the context in the macro has to stay QDialog, or
// the lookup finds nothing.
constexpr TButtonDress kButtonDresses[] = {
    {Box::Ok, "check 16", QT_TRANSLATE_NOOP("QDialog", "Confirm the settings and close the window.")},
    {Box::Save, "save 16", QT_TRANSLATE_NOOP("QDialog", "Accept settings and save to media.")},
    {Box::SaveAll, nullptr, QT_TRANSLATE_NOOP("QDialog", "Accept settings and save all items.")},
    {Box::Open, "open 16", nullptr},
    {Box::Retry, "refresh 16", nullptr},
    {Box::Ignore, "arrow_nav_right_red 16", nullptr},
    {Box::Close, "cancel 16", QT_TRANSLATE_NOOP("QDialog", "Close the window.")},
    {Box::Cancel, "cancel 16", QT_TRANSLATE_NOOP("QDialog", "Close the window and discard any changes.")},
    {Box::Abort, "cancel 16", QT_TRANSLATE_NOOP("QDialog", "Stop the ongoing procedure.")},
    {Box::Help, "help 16", nullptr},
    {Box::Apply, "process 16", QT_TRANSLATE_NOOP("QDialog", "Apply the settings, without closing the window.")},
    {Box::Reset, "reset 16", QT_TRANSLATE_NOOP("QDialog", "Resets the settings to their default values.")},
};

bool Has(const QObject& object, const char* property)
{
    // A property that was set to false still counts as present; only one without a value is
    // invalid.
    return object.property(property).isValid();
}

void ReplaceButton(Box& box, Box::StandardButton role, Box::StandardButton replacement)
{
    QPushButton* button = box.button(role);
    if (!button)
        return;
    // Taking a button out of the box does not delete it, hence deleteLater, which also lets a
    // signal of that button finish first. When the replacement already exists, the box just loses
    // the old button.
    box.removeButton(button);
    button->deleteLater();
    if (!box.button(replacement))
        box.addButton(replacement);
}

QString DescribeApplyShortcut(const QPushButton& apply)
{
    const TApplication* application = TApplication::GetInstance();
    const QString modifier = application ? application->GetCommonTexts().commandKeyLong : QString();
    // The help text has to be set by now, as it makes the first line of the tooltip. With a
    // modifier of Ctrl the second line reads "Shortcut: Ctrl + Return".
    return QString("%1<br>%2 <b>%3 + %4</b>").arg(apply.whatsThis(), UI::tr("Shortcut:"), modifier, UI::tr("Return"));
}

} // namespace

void SetStandardButtonIcon(QAbstractButton* button, Box::StandardButton role)
{
    const auto dress = std::ranges::find(kButtonDresses, role, &TButtonDress::role);
    if (!button || Has(*button, kNoAutoIconProperty) || dress == std::end(kButtonDresses) || !dress->icon)
        return;
    const bool quits = role == Box::Close && Has(*button, kQuitModeProperty);
    button->setIcon(GetNamedIcon(quits ? "quit_application 16" : dress->icon));
}

void TranslateStandardButtonText(Box* box, Box::StandardButton role)
{
    QPushButton* button = box->button(role);
    if (button && role == Box::Apply)
        button->setText(QDialog::tr("Apply"));
    else if (button && role == Box::Cancel)
        button->setText(QDialog::tr("Cancel"));
}

void SetupBigDialogButton(Box* box, Box::StandardButton role, const QIcon& icon, const QString& text)
{
    QPushButton* button = box->button(role);
    if (!button)
        return;
    // Until the first layout a widget has an arbitrary height.
    const int height = button->isVisible() ? button->height() : button->sizeHint().height();
    // The height was taken before the new text and icon are set, so they do not count in it. A
    // height of 24 gives a minimum of 36, and 25 gives 37.5, rounded to 38.
    button->setMinimumHeight(qRound(1.5 * height));
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    if (!text.isEmpty())
        button->setText(text);
    button->setIconSize({32, 32});
    button->setIcon(icon);
}

void AddWhatsThisButton(QWidget* widget)
{
    const int placement = TWhatsThisButton::PlacementOfWord(widget->property(kWhatsThisButtonProperty).toByteArray());
    const bool above = placement == TWhatsThisButton::kAboveTopLeft || placement == TWhatsThisButton::kAboveTopRight;
    // The placements above the widget need a parent widget; for a widget without one no button is
    // made.
    if (above && !widget->parentWidget())
        return;
    new TWhatsThisButton(widget, above, placement, widget->property(kWhatsThisButtonXProperty).toInt(),
                         widget->property(kWhatsThisButtonYProperty).toInt());
}

void TDialogBase::InitButtonBox(Box* box, int flags, bool applyIsDefault)
{
    if (box->button(Box::Apply)) {
        if (flags & kApplyBecomesOk)
            ReplaceButton(*box, Box::Apply, Box::Ok);
        // After the swap Apply is gone from the box, so its signal has to drive OK instead; asking
        // for Apply would give null.
        const QPushButton* applies = box->button(flags & kApplyBecomesOk ? Box::Ok : Box::Apply);
        QObject::connect(GetProxy(), &TDialogProxy::signalCanApply, applies, &QWidget::setEnabled);
    }
    if (flags & kCloseBecomesCancel)
        ReplaceButton(*box, Box::Close, Box::Cancel);
    if (const QPushButton* ok = box->button(Box::Ok))
        QObject::connect(GetProxy(), &TDialogProxy::signalCanOk, ok, &QWidget::setEnabled);
    DressButtonBox(box, applyIsDefault);
}

void TDialogBase::DressButtonBox(Box* box, bool applyIsDefault)
{
    for (const TButtonDress& dress : kButtonDresses) {
        QPushButton* button = box->button(dress.role);
        SetStandardButtonIcon(button, dress.role);
        if (button && dress.whatsThis)
            button->setWhatsThis(QDialog::tr(dress.whatsThis));
    }
    TranslateStandardButtonText(box, Box::Cancel);
    TranslateStandardButtonText(box, Box::Apply);

    if (QPushButton* apply = box->button(Box::Apply)) {
        QObject::connect(apply, &QPushButton::clicked, GetProxy(), &TDialogProxy::_Apply);
        m_applyIsDefault = applyIsDefault;
        // Enter presses a default button, so the tooltip with the longer shortcut is only needed
        // in a modeless dialog where Apply is not the default.
        if (m_modalStyle || applyIsDefault)
            apply->setDefault(true);
        else
            apply->setToolTip(DescribeApplyShortcut(*apply));
    }
    // The box emits accepted for each button with an accept role, so next to OK a Save or Open
    // button accepts the dialog too.
    if (box->button(Box::Ok))
        QObject::connect(box, &Box::accepted, m_dialog, &QDialog::accept);
    if (box->button(Box::Cancel) || box->button(Box::Abort))
        QObject::connect(box, &Box::rejected, m_dialog, &QDialog::reject);
    if (const QPushButton* reset = box->button(Box::Reset))
        QObject::connect(reset, &QPushButton::clicked, GetProxy(), &TDialogProxy::_reset);
    if (const QPushButton* close = box->button(Box::Close)) {
        // The box reports the click before the rejection, so the dialog knows why it is closing.
        QObject::connect(box, &Box::clicked, GetProxy(), [this, close](const QAbstractButton* clicked) {
            if (clicked == close)
                m_proxy->_CloseButton();
        });
        QObject::connect(box, &Box::rejected, m_dialog, &QWidget::close);
    }
    if (QPushButton* help = box->button(Box::Help)) {
        ConnectHelpButton(help);
        m_helpButton = help;
        // The shortcut made by ConnectHelpButton belongs to the dialog, not to the button, so it
        // does not depend on the button being visible.
        help->hide();
    }

    if (!Has(*m_dialog, kNoAutoWhatsThisProperty))
        AddWhatsThisButton(Has(*box, kWhatsThisButtonProperty) ? static_cast<QWidget*>(box) : m_dialog);
}

void TDialogBase::ConnectHelpButton(QAbstractButton* button)
{
    QObject::connect(button, &QAbstractButton::clicked, GetProxy(), &TDialogProxy::_Help);
    const auto* shortcut = new QShortcut(QKeySequence::HelpContents, m_dialog);
    QObject::connect(shortcut, &QShortcut::activated, GetProxy(), &TDialogProxy::_Help);
}
