#pragma once

#include <memory>

class QWidget;
class TAudioFile;
class TFileName;

/// Decodes the whole of a compressed file, whose header `encoded` holds, through its format module into a temporary
/// file of the decoded samples, and returns the audio file of that copy; it is deleted when the copy closes. On the
/// main thread a progress dialog over `parent` lets the user cancel. Any thread but the real-time one. Throws
/// TException when the module cannot decode the file, the copy cannot be written or the user cancels; nothing is left
/// on disk then.
std::shared_ptr<TAudioFile> DecodeToTemporaryFile(QWidget* parent, const TAudioFile& encoded, const TFileName& path,
                                                  int32_t ownerTag);
