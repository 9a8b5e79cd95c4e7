#pragma once

#include "audio/values/file_type.h"

#include <QByteArray>

#include <memory>

class QWidget;
class TAudioFile;
class TFileName;
class TSpecialAudioFileConfig;
struct FIO_TPluginInfo;
struct TSamplePattern;

// Deciding what a file is and filling an audio file object with what its header says. Any thread; only the main
// thread may pass the interactive flag.

/// The RFC 4122 bytes of the identifier that starts the header side file of a raw recording.
const QByteArray& RawRecordingIdentifier();

/// The type of the file from its first bytes and its extension; None when unknown or unreadable. `descriptor`
/// receives the format module that recognised the file, if one did.
EFileType DetectAudioFileType(const TFileName& path, const FIO_TPluginInfo** descriptor,
                              const TSamplePattern* rawPattern);

/// The arguments of ReadFormat beyond the object and the path.
struct TReadFormatOptions {
    QWidget* parent = nullptr;
    bool interactive = false;
    /// Failures carry a message for the user.
    bool warn = false;
    /// Receives the WAV format chunk.
    QByteArray* formatChunk = nullptr;
    /// For raw files.
    const TSamplePattern* rawPattern = nullptr;
    /// How to read the file as raw audio, and when (its usage); the raw-file dialog starts from it.
    const TSpecialAudioFileConfig* rawConfig = nullptr;
    /// The WAV reader rejects formats that need a decoder.
    bool wavReaderFlag = false;
    bool* cancelled = nullptr;
    bool* failed = nullptr;
    /// The audio of a video container, whatever the detection says.
    bool forceDescriptor = false;
};

/// Fills the object's pattern, types, format, data offset, lengths and header information. Opens the file only to
/// read the header. Throws TException; its message, when there is one, is meant for the user.
void ReadFormat(TAudioFile& file, const TFileName& path, const TReadFormatOptions& options);

/// The registered file on the path, or a header-only object that is not registered and has no disk file (`created`
/// is then set). Null on failure.
std::shared_ptr<TAudioFile> FindOrProbeAudioFile(QWidget* parent, const TFileName& path, bool* created,
                                                 bool interactive, bool warn);
/// Reads the file as raw audio as the setting says. False when its size is unknown or it holds no whole frame.
bool ReadAsRawAudio(TAudioFile& file, const TFileName& path, const TSpecialAudioFileConfig& config);
/// In frames; -1 on failure, with the rate untouched. A CD image is raw 16-bit stereo at 44100 Hz.
int64_t GetAudioFileLengthAndRate(const TFileName& path, bool cdImage, int32_t* sampleRate);
/// A metadata text of the file by its key ("title", "BwfDescr"), in UTF-8; empty when there is none.
QByteArray GetAudioFileMetadataText(const TAudioFile& file, const QByteArray& key);
