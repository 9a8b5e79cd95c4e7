/*
 * Reserves one Qt event type on first use and reuses it.
 */
#include "qtx/application/midi_event.h"

QEvent::Type TMidiEvent::GetEventType()
{
    static const auto type = Type(registerEventType());
    return type;
}
