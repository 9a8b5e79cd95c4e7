/*
 * Forwards time format changes to the dialogs: one slot, connected in the constructor, receives
 * them from the shared notifier and calls a virtual handler.
 */
#include "documents/audio_object_dialog.h"

TAudioObjectDialog::TAudioObjectDialog(QWidget* parent, bool modal)
    : TDialog(parent, modal ? kStandardDialogFlags : kStandardDialogFlags | Qt::Tool)
{
    m_timeFormat = TimeFlags::kClockToMilliseconds;
    m_timeMetrics = TTimeContext();
    m_modalStyle = modal;
    // Connecting the forwarding slot lets an override receive changes without a connection.
    connect(&TimeFormatNotifier(), &TTimeFormatNotifier::signalNewTimeFormat, this,
            &TAudioObjectDialog::_OnNewTimeFormat);
}

void TAudioObjectDialog::OnNewTimeFormat(TTimeFlags, const TTimeContext&) {}

void TAudioObjectDialog::_OnNewTimeFormat(TTimeFlags format, const TTimeContext& metrics)
{
    OnNewTimeFormat(format, metrics);
}
