/*
 * Works out where a dialog opens and how large it is. PlaceDialog asks ProposePlacement for a top
 * left corner in global coordinates, lets AvoidScreenFrontier correct it and moves the dialog
 * there. Most rules reckon with the current size, so the size should be settled before. The
 * resizing methods of TDialogBase start from the dialog's minimum size, or let Qt work the size
 * out when no minimum is set.
 */
#include "qtx/dialogs/dialog_placement.h"

#include "base/logging/log.h"
#include "base/time/stopwatch.h"
#include "qtx/application/gui_application.h"
#include "qtx/tool/windows/window_placement.h"

#include <QDialog>
#include <QLayout>

namespace {

constexpr qint64 kRecentClickMs = 500;
constexpr int kDistanceBelowPointer = 40;

struct TPlacement {
    QPoint position;
    bool favourCentre = true;
};

QPoint CentreIn(const QRect& area, const QWidget& dialog)
{
    // An area that starts at 100 and is 800 wide puts a dialog of 400 at 300. One of 1200 would
    // start at -100, which is raised to 0.
    return {std::max(0, area.left() + (area.width() - dialog.width()) / 2),
            std::max(0, area.top() + (area.height() - dialog.height()) / 2)};
}

QPoint CentreOnParent(const QWidget& dialog)
{
    return dialog.parentWidget() ? CentreIn(GetWindowGlobalFrameRect(dialog.parentWidget()), dialog) : QPoint();
}

QPoint StayOrCentreOnParent(const QWidget& dialog)
{
    // A dialog that nobody has placed yet lies at the origin, which is inside any maximised owner.
    const QRect owner = GetWindowGlobalFrameRect(dialog.parentWidget());
    const QRect frame = dialog.frameGeometry();
    // A moved frame at (200, 100) of 400 x 300 lies inside an owner of 1000 x 800 at the origin
    // and stays; one that sticks out over the owner's edge is centred.
    const bool stays = dialog.testAttribute(Qt::WA_Moved) && (owner.contains(frame) || frame.contains(owner));
    return stays ? frame.topLeft() : CentreOnParent(dialog);
}

std::optional<QPoint> GetRecentClick()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    if (!application)
        return {};
    const TInputRecord& input = application->Input();
    // The clock is brought to milliseconds to match pressTime: 12,400,000,000 ns is 12,400, so a
    // press at 12,000 is 400 old and counts, while one at 11,800 is too old.
    const qint64 age = ProcessClockNanoseconds() / 1'000'000 - input.pressTime;
    if (input.pressTime == 0 || age > kRecentClickMs || input.pressPosition.x() < 0)
        return {};
    return input.pressPosition;
}

TPlacement ProposePlacement(QWidget& dialog, EOpenPosition position)
{
    const QRect frame = dialog.frameGeometry();
    switch (position) {
    case k_op_nearClick:
        if (const auto click = GetRecentClick())
            return {*click - QPoint((frame.width() - 1) / 2, (frame.height() - 1) / 2), false};
        return {StayOrCentreOnParent(dialog), false};
    case k_op_parentCenter: return {CentreOnParent(dialog)};
    case k_op_parentCenterOrSo: return {StayOrCentreOnParent(dialog)};
    case k_op_mouseCenter: return {QCursor::pos() - QPoint(dialog.width() / 2, dialog.height() / 2), false};
    // The difference makes up for the window frame. With the frame at (92, 70) and the contents at
    // (100, 100), a pointer at (500, 400) gives (492, 370), which puts the corner of the contents
    // under the pointer.
    case k_op_mouseTopLeft: return {QCursor::pos() + frame.topLeft() - dialog.geometry().topLeft(), false};
    case k_op_contextCenter: return {GetContextCenterPosition(&dialog)};
    default: return {};
    }
}

int AddPercent(int extent, int percent)
{
    // The sign is dropped here, as the callers read it as a wish to fix the size: 400 with 25 or
    // -25 gives 500.
    return extent + extent * std::abs(percent) / 100;
}

} // namespace

const char* OpenPositionName(int position)
{
    // The names are indexed by the value of EOpenPosition and have to keep its order.
    static constexpr const char* names[] = {
        "k_op_nil",         "k_op_nearClick",    "k_op_parentCenter", "k_op_parentCenterOrSo",
        "k_op_mouseCenter", "k_op_mouseTopLeft", "k_op_contextCenter"};
    return names[position >= 0 && position < std::ssize(names) ? position : k_op_nil];
}

void PlaceDialog(QWidget& dialog, EOpenPosition position)
{
    qCInfo(LogCategoryWindowPos) << "TDialogBase::_showEvent >> m_forcedOpenPosition" << OpenPositionName(position);
    TPlacement placement = ProposePlacement(dialog, position);
    qCInfo(LogCategoryWindowPos) << "_showEvent" << OpenPositionName(position) << placement.position;

    qCInfo(LogCategoryWindowPos) << "TDialogBase::_showEvent after forcedOpenPosition >> AvoidScreenFrontier";
    AvoidScreenFrontier(&dialog, placement.position, placement.favourCentre);
    dialog.move(placement.position);
}

QPoint GetContextCenterPosition(QWidget* dialog)
{
    const QWidget* focus = QApplication::focusWidget();
    // The focus widget wins; with neither focus nor parent the reference is null and the position
    // the origin.
    const QWidget* reference = focus || !dialog->parentWidget() ? focus : dialog->parentWidget()->window();
    if (!reference)
        return {};

    const QRect area =
        reference->isWindow() ? reference->frameGeometry() : QRect(reference->mapToGlobal({}), reference->size());
    QPoint position = CentreIn(area, *dialog);
    if (focus && focus->underMouse())
        position.setY(QCursor::pos().y() + kDistanceBelowPointer);
    return position;
}

void TDialogBase::_adjustSize()
{
    if (m_dialog->minimumWidth() < 1 || m_dialog->minimumHeight() < 1)
        m_dialog->adjustSize();
    else
        m_dialog->resize(m_dialog->minimumSize());
}

void TDialogBase::_AdjustWidth(int extraAsPercent)
{
    if (m_dialog->minimumWidth() < 1)
        _adjustSize();
    else
        m_dialog->resize(AddPercent(m_dialog->minimumWidth(), extraAsPercent), m_dialog->height());
    if (extraAsPercent < 0)
        m_dialog->setFixedWidth(std::max(m_dialog->minimumWidth(), m_dialog->sizeHint().width()));
}

void TDialogBase::_AdjustHeight(int extraAsPercent)
{
    if (m_dialog->minimumHeight() < 1)
        _adjustSize();
    else
        m_dialog->resize(m_dialog->width(), AddPercent(m_dialog->minimumHeight(), extraAsPercent));
    if (extraAsPercent < 0)
        m_dialog->setFixedHeight(std::max(m_dialog->minimumHeight(), m_dialog->sizeHint().height()));
}

void TDialogBase::FixSize()
{
    // A layout with this constraint keeps the dialog at its size hint even when the contents
    // change later; without a layout the size is fixed just once.
    if (QLayout* layout = m_dialog->layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
    else
        m_dialog->setFixedSize(m_dialog->minimumSize().expandedTo(m_dialog->sizeHint()));
}
