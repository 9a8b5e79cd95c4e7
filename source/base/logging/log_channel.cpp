/*
 * Stamps entries, turns values into text and sets up the part that channels share.
 */
#include "base/logging/log_channel.h"

#include "base/core/type_id.h"
#include "base/time/stopwatch.h"

TAbstractLogEntry::TAbstractLogEntry(ELogMessType entryType) : timeStamp(ProcessClockNanoseconds()), type(entryType) {}

QByteArray LogValueText(double value)
{
    // Six significant digits: 1234567.0 becomes "1.23457e+06".
    return QByteArray::number(value, 'g', 6);
}

QByteArray LogValueText(std::chrono::nanoseconds value)
{
    return QByteArray::number(qint64{value.count()});
}

// Takes the active state from the category once; later rule changes arrive only through
// RefreshActive.
TAbstractLogChannel::TAbstractLogChannel(const QLoggingCategory& category, QByteArray name, ELogChannelKind valueKind)
    : m_category(category), m_name(std::move(name)), m_id(NextUniqueId()), m_valueKind(valueKind),
      m_active(category.isInfoEnabled())
{
}

MonitorRecord TAbstractLogChannel::MakeMonitorRecord(const TLogValue&)
{
    return {};
}
