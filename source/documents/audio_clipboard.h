#pragma once

#include "base/core/ref_counted.h"
#include "base/math/range.h"

#include <QPainterPath>

#include <optional>

class TDocument;
class TMarkerSequence;
class TWave;

/// The clipboard of spectral editing; written and read by the spectral editor only.
struct TSpectralClipboard {
    QPainterPath outline;
    TRef<TDocument> document;
    int64_t extra = 0;
};

/// The clipboard state that the audio editors share: the clipboard audio, the spectral clipboard, the clipboard
/// markers, and whether the system clipboard holds audio of another application. Program-wide; main thread.
class TAudioClipboard {
public:
    enum EForeignState : int { kNotEvaluated = -1, kNothingImportable = 0, kImportable = 1 };

    /// The clipboard audio; null when there is none.
    static TRef<TWave> AudioDocument();
    static void SetAudioDocument(TRef<TWave> document);
    static TSpectralClipboard& SpectralSelection();

    /// Never null; the first change copies the shared empty sequence.
    static const TRef<const TMarkerSequence>& Markers();
    static int MarkersSampleRate();
    static void SetMarkersSampleRate(int sampleRate);

    static EForeignState ForeignState();
    /// Looks at the system clipboard. Content of another application drops the program's own.
    static void RefreshForeignState();
    /// Turns a foreign region or file on the system clipboard into the clipboard audio. Whether the clipboard audio
    /// is usable afterwards.
    static bool ImportForeignAudio();
    /// Whether a paste can work: the clipboard audio or foreign content.
    static bool CanPaste();

    /// Without a range the clipboard shares the source. With one, copies of the markers from the start up to one
    /// frame past the end, placed relative to the first of them; links to markers left behind become 0.
    static void CopyMarkers(const TRef<const TMarkerSequence>& source, std::optional<TFrameRange> range = {});

private:
    static void DropOwnContent();
};
