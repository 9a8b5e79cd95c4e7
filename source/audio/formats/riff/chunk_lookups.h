#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "audio/formats/riff/riff_chunk_list.h"

// Lookups of single values in a chunk list, for code that does not read the metadata as a whole. Any thread.

/// The payload of "id3 ", else of "ID3 ", else of "ID32"; empty when none has one.
QByteArray GetId3ChunkData(const QByteArray& list);
/// The 12 characters of the recording code, or empty.
QByteArray GetIsrcFromChunks(const QByteArray& list);
bool IsValidIsrc(const QByteArray& text);
/// The track number of INFO, ID3 or cart, in that order of preference.
std::optional<int32_t> GetTrackNumberFromChunks(const QByteArray& list);
std::optional<int32_t> GetInfoTrackNumber(const TInfoMap& info, const QByteArray& id);
/// The first number of the text: "3/12" is 3, "Track 12" is 12.
std::optional<int32_t> ParseTrackNumber(const QString& text);
