#pragma once

#include "base/file_names/file_name.h"

#include <functional>
#include <memory>

class QWidget;
class TAudioFile;
class TSpecialAudioFileConfig;
struct TSamplerMetaData;
struct TSamplePattern;

/// How OpenAudioFile treats the file; the values are bits.
enum EAudioFileOpenMode : unsigned {
    kOpenTemporary = 0x1,  ///< Deleted when its object closes the disk file.
    kOpenCachedCopy = 0x2, ///< A copy that the program made, such as a shadow copy.
};

/// Receives the share of a decoding that is done; false cancels.
using TDecodeProgress = std::function<bool(double fraction)>;

/// The arguments of OpenAudioFile beyond the path.
struct TOpenAudioFileOptions {
    QWidget* parent = nullptr;
    int32_t ownerTag = -1;
    /// Not empty: the peak file is prepared under this name.
    TFileName peakFileName;
    /// The raw-file dialog may be shown.
    bool interactive = false;
    /// Failures are shown to the user; without it they are silent.
    bool warn = false;
    /// How to read the file as raw audio, and when; the raw-file dialog starts from it.
    const TSpecialAudioFileConfig* rawConfig = nullptr;
    /// For raw files, or the pattern to use unchanged with `useGivenPattern`.
    const TSamplePattern* rawPattern = nullptr;
    /// The length with `useGivenPattern`.
    int64_t frameCount = 0;
    unsigned openMode = 0; ///< EAudioFileOpenMode bits.
    /// Handed on to the decoders.
    bool keep = false;
    TDecodeProgress decodeProgress;
    /// The file is raw data in the given pattern, of the given frame count.
    bool useGivenPattern = false;
    /// Gives null in place of decoding.
    bool noDecoding = false;
    /// A file that a sequencer exchanges is opened through a shadow copy.
    bool checkExchange = false;
    bool forceDescriptor = false;
};

/// Turns a path into a readable audio file: the registered object of the file itself, or of a decoded or shadow
/// copy. Null on failure, which has been reported when `warn` is set; never throws. The calling thread; only the main
/// thread may be interactive.
std::shared_ptr<TAudioFile> OpenAudioFile(const TFileName& path, const TOpenAudioFileOptions& options);

/// The registered object of the path, unless `skipLookup`; else a new open with exchange checking. `opened` is set
/// when a new object was opened.
std::shared_ptr<TAudioFile> FindOrOpenAudioFile(const TFileName& path, TOpenAudioFileOptions options, bool* opened,
                                                bool skipLookup = false);

/// Opens a file that a render has just written, quietly, and gives it the sample attributes. Null for an empty path.
std::shared_ptr<TAudioFile> ReopenWrittenAudioFile(const TFileName& path, const TFileName& peakFileName,
                                                   const TSamplePattern* rawPattern, int64_t frameCount,
                                                   unsigned openMode,
                                                   const std::shared_ptr<const TSamplerMetaData>& sampleAttributes);
