#pragma once

#include <QString>

#include <cstdint>

class TAudioObject;

/// The lengths, texts and positions that connect the transport bar, the documents and playback. Main thread.

/// The pre-roll of the document in samples: Shift chooses the long one, else Alt the short one, else the transport
/// configuration of the document's kind. 0 without a document.
int64_t GetPreRollLength(const TAudioObject* document);
int64_t GetPostRollLength(const TAudioObject* document);
/// Milliseconds at a sample rate, rounded half away from zero.
int64_t RollTimeToSamples(int64_t milliseconds, double sampleRate);

/// The text of the registered command of a play-range or play-anchor code, or "None".
QString GetPlayRangeText(int rangeCode);
QString GetPlayAnchorText(int anchorCode);

/// The position to show: the jog position, else the playback position while the document plays, else the edit
/// cursor of the playing or focused document. Mode: 2 jog, 1 playback, 0 cursor.
int64_t GetShownPosition(TAudioObject** document, int* mode = nullptr);
/// The shown position in the unit: -1 the document's own, 1 clock, 2 timecode, 3 samples, 4 bars and beats.
QString GetTransportTimeText(int timeUnit, int64_t* position = nullptr);
QString FormatTimeForUnit(const TAudioObject* document, int timeUnit, int64_t position);
