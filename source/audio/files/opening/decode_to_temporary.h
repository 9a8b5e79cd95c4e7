#pragma once

#include <memory>

class TAudioFile;
class TFileName;

/// Decodes the whole of a compressed file, whose header `encoded` holds, through its format module into a temporary
/// file of the decoded samples, and returns the audio file of that copy; it is deleted when the copy closes. Any
/// thread but the real-time one. Throws TException when the module cannot decode the file or the copy cannot be
/// written; nothing is left on disk then.
std::shared_ptr<TAudioFile> DecodeToTemporaryFile(const TAudioFile& encoded, const TFileName& path, int32_t ownerTag);
