#pragma once

#include "audio/values/file_type.h"
#include "base/strings/tstring.h"

#include <QByteArray>

#include <memory>

class TAudioFile;
class TFile;
class TFileName;
struct TAudioFileFormat;
struct TSamplePattern;
struct TSamplerMetaData;
template <typename T>
class TChannelBuffers;

// Audio file objects for data that is not on disk yet: the store of a new document, rendered samples, and the files
// that a render writes. The thread that writes the data calls these.

/// A registered raw store of `byteSize` bytes: a temporary file above 4000 bytes, memory below. Throws TException.
std::shared_ptr<TAudioFile> CreateScratchAudioFile(const TWString& nameHint, int32_t ownerTag,
                                                   const TSamplePattern& pattern, int64_t byteSize);
/// A registered object without a data store.
std::shared_ptr<TAudioFile> CreateTypedAudioFile(EFileType fileType, EFileType encoding, const TSamplePattern& pattern);
/// Stores the channels interleaved in the pattern's sample format: in memory up to 4000 bytes, else in a temporary file
/// that goes when the object closes it. A negative frame count takes the buffer's. Null on failure, and when the
/// buffer's channels or frames do not match the pattern and count.
std::shared_ptr<TAudioFile> CreateAudioFileFromBuffer(const TChannelBuffers<double>& buffer, int64_t frames,
                                                      const TSamplePattern& pattern);

/// Creates the file at the path with its header, for `*size` frames; `*size` then receives what the header gives
/// back: for WAV the expected file size in bytes. A prepared WAV header is written as it is. The object is neither
/// registered nor open. Throws TException, after deleting a partly written file.
std::shared_ptr<TAudioFile> CreateOutputAudioFile(const TFileName& path, const TAudioFileFormat& format,
                                                  const TSamplePattern& pattern, const QByteArray& metadataChunks,
                                                  const QByteArray& preparedHeader, int64_t* size,
                                                  const TSamplerMetaData* sampleAttributes);
/// Completes the header once `dataSize` bytes of `frames` frames are written, and the pending writes. False on any
/// failure; never throws.
bool FinishOutputAudioFile(TAudioFile& file, TFile& disk, int64_t dataSize, int64_t frames,
                           const TSamplerMetaData* sampleAttributes, const QByteArray& trailingChunks);
