#pragma once

#include "base/texts/time_context.h"

class TTaggedInputStream;
class TTaggedOutputStream;

/// Sets the exact and the nominal frame rate; a rate within 0.01 of 29.97, 23.98, 24.97, 59.94, 47.95 or 49.95 is
/// taken for the 1000/1001 rate of the whole one, which is then the nominal rate.
void SetFrameRate(TTimeContext& context, double rate);

// Each is a chunk of the given name. Reading tells whether it was found, and changes nothing if not.

void WriteTimeContext(const TTimeContext& context, TTaggedOutputStream& stream, const char* name);
bool ReadTimeContext(TTimeContext& context, TTaggedInputStream& stream, const char* name);

void WriteMusicalTempo(const TMusicalTempo& tempo, TTaggedOutputStream& stream, const char* name);
bool ReadMusicalTempo(TMusicalTempo& tempo, TTaggedInputStream& stream, const char* name);
