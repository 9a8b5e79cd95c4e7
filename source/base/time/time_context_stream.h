#pragma once

#include "base/texts/time_context.h"

class TTaggedInputStream;
class TTaggedOutputStream;

// Each is a chunk of the given name. Reading tells whether it was found, and changes nothing if not.

void WriteTimeContext(const TTimeContext& context, TTaggedOutputStream& stream, const char* name);
bool ReadTimeContext(TTimeContext& context, TTaggedInputStream& stream, const char* name);

void WriteMusicalTempo(const TMusicalTempo& tempo, TTaggedOutputStream& stream, const char* name);
bool ReadMusicalTempo(TMusicalTempo& tempo, TTaggedInputStream& stream, const char* name);
