#pragma once

#include <cstdint>

class TWave;

// What the edits of a wave share. Main thread, inside the caller's transaction.

/// Pads every shorter channel with silence at its end, up to the longest.
void PadChannelsWithSilence(TWave& wave);

/// Whether the wave accepts a change now; refuses, with the document's message, while it is processed.
bool AcceptsChange(TWave& wave);
