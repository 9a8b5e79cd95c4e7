/*
 * Connects displays to a supplier's notifier, and one notifier to another.
 */
#include "audio/values/time_format_supplier.h"

TAbstractTimeFormatSupplier::~TAbstractTimeFormatSupplier() = default;

void TAbstractTimeFormatSupplier::AttachTimeDisplay(QObject* display, TTimeFlags format, TTimeContext metrics,
                                                    const TDisplayFunction& apply)
{
    // The display is the context object, so Qt ends the connection when it is destroyed.
    QObject::connect(&m_notifier, &TTimeFormatNotifier::signalNewTimeFormat, display, apply);
    GetTimeFormat(format, metrics);
    apply(format, metrics);
}

void TAbstractTimeFormatSupplier::RelayTimeFormatOf(TAbstractTimeFormatSupplier& other)
{
    // Signal to signal; Qt::UniqueConnection keeps a repeated call from notifying the displays
    // twice.
    QObject::connect(&other.m_notifier, &TTimeFormatNotifier::signalNewTimeFormat, &m_notifier,
                     &TTimeFormatNotifier::signalNewTimeFormat, Qt::UniqueConnection);
}
