#pragma once

#include "audio/files/info/audio_stream_info.h"
#include "base/file_names/file_name.h"

class QFileInfo;

// What file lists show about audio files (format, channels, rate, length, depth, bit rate), kept per folder in
// memory and in a small file "FileInfoCache.dat" of the folder, so that no file is opened twice for it. An entry
// holds while the file's modification time stays. Process-wide; main thread only.

/// The information of the file: from the cache while the file is unchanged, else gathered from an open wave of it or
/// from the file, and stored. Not filled in for a missing or empty file, or one that is no audio file.
TAudioStreamInfo GetAudioFileInfo(const QFileInfo& file);
/// Takes the file's time and name into the record and keeps it.
void StoreAudioFileInfo(const QFileInfo& file, TAudioStreamInfo& info);
/// Drops what the cache holds for the file.
void ForgetAudioFileInfo(const TFileName& file);
/// Writes the cache files of the folders that changed, once no change came for 125 ms, or at once with `force`.
void FlushAudioFileInfoCache(bool force);
/// The cache file of a folder; empty when there is none.
TFileName GetFileInfoCacheFileName(const TFileName& folder);
