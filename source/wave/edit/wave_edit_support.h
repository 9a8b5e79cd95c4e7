#pragma once

#include <cstdint>

class QString;
class TException;
class TWave;

// What the edits of a wave share. Main thread, inside the caller's transaction.

/// Pads every shorter channel with silence at its end, up to the longest.
void PadChannelsWithSilence(TWave& wave);

/// Whether the wave accepts a change now; refuses, with the document's message, while it is processed.
bool AcceptsChange(TWave& wave);

/// Ends the selection after audio was removed and, unless the wave is playing, puts the cursor where the audio was.
void PlaceCursorAfterRemoval(TWave& wave, uint64_t channels, int64_t position);

/// Shows a short notice on the main window's information line for two seconds; any thread.
void ShowPassingMessage(const QString& text);

/// Shows the error of an edit to the user.
void ReportEditError(const TException& exception);

/// Throws the TException of audio that could not be read.
[[noreturn]] void ThrowUnreadableAudio();
