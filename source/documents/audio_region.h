#pragma once

#include <QString>

#include <cstdint>

class QMimeData;
class TFileName;

/// The mime format of a region in the program's own tagged form.
extern const char* const kAudioRegionMimeFormat;

/// A named stretch of one audio file: the record of clipboard exchange, of drags and of region lists. The file travels
/// beside it as a separate argument. A plain value; every operation runs on the main thread and keeps no state.
struct TAudioRegion {
    QString name;
    int kind = 11; ///< The marker type that opens the region.
    int64_t start = 0;
    int64_t end = -1; ///< Inclusive; the region is empty when end < start.
    uint64_t channels = 0;
    bool isFullRange = false;
    // TODO(audio): the text-variable context of CD track regions, deep-copied with the record.

    bool IsEmpty() const { return end < start; }

    /// The "AudioRegion" form: a tagged XML document.
    static QByteArray ToTaggedBytes(const TAudioRegion& region, const TFileName& file);
    /// The file name is set only when the bytes form a valid document.
    static TAudioRegion FromTaggedBytes(const QByteArray& bytes, TFileName& file);

    /// The exchange XML that other audio applications read; empty unless the file exists as a plain file.
    static QString ToExchangeXml(const TFileName& file, const TAudioRegion& region);
    /// The file name is always set, and empty when the text holds no usable region.
    static TAudioRegion FromExchangeXml(const QString& text, TFileName& file);
    /// Exchange XML written by another application; never our own.
    static bool IsForeignExchangeXml(const QMimeData* mimeData);

    static void PutInMimeData(QMimeData& mimeData, const TFileName& file, const TAudioRegion& region);
    /// Whether something usable was found. `fromOutside` (may be null) tells whether it came from another
    /// application; a file URL leaves the region as it was.
    static bool FromMimeData(const QMimeData* mimeData, TAudioRegion& region, TFileName& file, bool* fromOutside);
};
