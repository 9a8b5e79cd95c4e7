#pragma once

#include "base/core/ref_counted.h"

#include <cstdint>

class QMimeData;
class QWidget;
struct TDocViewPlacement;
class TDocument;
class TWave;

// Audio dropped on a wave: a wave document, an audio region or audio files, pasted as a copy or moved, inside one
// wave or from another. Main thread.

/// Whether the data is the drag of an open wave document other than `excluded` (may be null).
bool IsWaveDocumentDrag(const QMimeData* data, const TDocument* excluded);
/// The wave named first in document drag data; null when there is none.
TRef<TWave> GetDraggedWave(const QMimeData* data);
/// Whether the data holds audio that a wave takes: a wave document, file URLs or a region.
bool CarriesDroppableAudio(const QMimeData* data);

/// Turns a drop on the target at the position into an edit of the target channels: a copy with the copy action (1),
/// else a move. The source is the dragged wave, or the region's or first dropped file, opened as a wave. A drop of a
/// wave on itself without a region does nothing. Throws what the edits throw; the target is then as it was.
void DropAudioOnWave(const QMimeData* data, int dropAction, TWave& target, uint64_t targetChannels, int64_t position,
                     bool snapToZeroCrossing);

/// Makes a new file of audio dropped where no wave is: the dragged range, as a mono mixdown of a stereo pair with
/// `monoCopy`; moved out of its wave with `moveToNewDocument` and the move action. A region of another application
/// opens its file with the region selected instead. Errors are shown. Main thread.
void DropAudioAsNewFile(const QMimeData* data, int dropAction, QWidget* workspace, bool monoCopy,
                        bool moveToNewDocument, const TDocViewPlacement& placement);
