#pragma once

#include "base/file_names/file_name.h"

class TMarkerSequence;
class TWave;

/// The marker file beside an audio file: its name with the extension replaced by "mrk" ("take.wav" and "take.aif"
/// share "take.mrk"). Empty when the extension is not that of an audio file, or, with `existingOnly`, when no such
/// file exists. Any thread.
TFileName GetMarkerFileName(const TFileName& audioFile, bool existingOnly);

/// Writes the markers into the marker file of the audio file, or removes that file when none is to be written
/// (temporary markers never are, error and correction markers only under "SaveErrorMarkers"). Does nothing while
/// "WriteMrkMarkers" is off. False after a failure, which is reported to the user. Main thread.
bool WriteMarkerFile(const TMarkerSequence* markers, const TFileName& audioFile);

/// Replaces the wave's markers by those of the marker file of its first file name, when there is one. True when
/// markers were read. Main thread.
bool ReadMarkerFile(TWave& wave);
