#pragma once

#include "audio/files/registry/fio_host.h"
#include "audio/files/registry/fio_properties.h"
#include "audio/files/registry/wave_format_ex.h"
#include "audio/values/file_type.h"
#include "base/strings/tstring.h"

class QLibrary;

// The interface between the host and a format module, built in or loaded from a library. Separately built modules
// rely on the layout of the records. Decoders and encoders run on any thread, several of one module at once, so all
// that belongs to a file lives in its handle; dialogs run on the main thread.

/// The depths that a module writes.
enum EFioBitDepth : uint32_t {
    kFioDepth8 = 0x1,
    kFioDepth16 = 0x2,
    kFioDepth20 = 0x4,
    kFioDepth24 = 0x8,
    kFioDepth32 = 0x10,
    kFioDepthFloat32 = 0x20,
    kFioDepthPlanarFloat32 = 0x40, ///< Counts as kFioDepthFloat32.
    kFioDepthFloat64 = 0x80,
};

/// What Encode takes, interleaved but for PlanarFloat32, which is an array of one pointer for each channel.
enum class EFioSampleType : int32_t {
    OfFile = -1,
    None = 0,
    Int8 = 1,
    Int16 = 2,
    Int24In32 = 8,
    Int32 = 16,
    Float32 = 32,
    PlanarFloat32 = 64,
    Float64 = 128,
};

enum class EFioEncodingAction : int32_t {
    ShowDialog = 0,  ///< -1 when the user cancels.
    EnsureValid = 1, ///< Stores the defaults unless the block holds valid settings.
    Describe = 2,
};

enum class EFioAttributeAction : int32_t {
    ShowDialog = 0,
    IsEmpty = 1,  ///< Not 0 when there is nothing to write.
    GetValue = 2, ///< Of a key such as "title"; 0 when there is one.
    SetValue = 3,
    Describe = 4,
};

/// An answer of 0 means that the module cannot tell.
enum class EFioValue : int32_t { CompressionRatio = 0, EncodedChannels = 1 };

enum class EFioDecodeMode : int32_t {
    File = 0,
    Stream = 1, ///< An IEncodedStream, without the headers that only files have.
};

/// A file that the host has opened or, where the module's flags ask for it, a UTF-8 path.
union TFioSource {
    TFioSource(IFile* openFile) : file(openFile) {}
    TFioSource(const char* utf8Path) : path(utf8Path) {}

    IFile* file;
    const char* path;
};

/// The host's output file or, with kFioOwnContainer, the UTF-8 path of the file to create.
union TFioTarget {
    TFioTarget(IAudioFileStreamer* openStream) : stream(openStream) {}
    TFioTarget(const char* utf8Path) : path(utf8Path) {}

    IAudioFileStreamer* stream;
    const char* path;
};

/// The bytes of a file that hold a module's data: all of them, or the data chunk of a WAV file.
struct TFIO_ReadRequest {
    int64_t start = 0;
    int64_t length = -1; ///< Up to the end of the file unless positive.
    int64_t knownFrames = 0;
    const TWaveFormatEx* waveFormat = nullptr;
};

/// The part of the record that a module fills. Any entry point may be null.
struct FIO_TModuleInfo {
    uint32_t flags = 0;     ///< EFioFlag bits.
    uint32_t bitDepths = 0; ///< EFioBitDepth bits.
    EFioSampleType encodeSampleType = EFioSampleType::None;
    EFileType typeId = EFileType::None;
    QByteArray shortName; ///< The key in filters and presets. Modules may share one.
    QString name;
    QString shortDisplayName;
    QString openDescription;
    QString saveDescription;
    QString openExtensions; ///< Separated by "|" or ";".
    QString saveExtensions;
    QString defaultExtension;
    QString credit;
    QString description;

    /// Replaces what it cannot encode by something that it can, and then answers 0. Either pointer may be null.
    int32_t (*EncoderCan)(int32_t* sampleRate, int32_t* channels) = nullptr;
    uint32_t (*GetFlags)(const TFIO_FileProperties* properties) = nullptr;
    /// Not 0 for a file of this format. The extension has no dot.
    int32_t (*Probe)(TFioSource source, const char* header, int32_t headerBytes, const char* extension) = nullptr;
    /// 0 on success.
    int32_t (*GetFileProperties)(TFioSource source, TFIO_FileProperties* properties,
                                 const TFIO_ReadRequest* request) = nullptr;
    /// Works on the encoder block.
    int32_t (*EditEncoding)(uint64_t parentWindowId, TFIO_FileProperties* properties, EFioEncodingAction action,
                            QString* text) = nullptr;
    double (*GetValue)(EFioValue what, const TFIO_FileProperties* properties) = nullptr;
    /// Works on the attribute block; -1 for an action that the module does not offer.
    int32_t (*EditAttributes)(uint64_t parentWindowId, TFIO_FileProperties* properties, EFioAttributeAction action,
                              const char* key, QString* text) = nullptr;

    /// Null on failure. `hostFile` is the source again, or null when that is a path.
    void* (*InitDecoding)(TFioSource source, const TFIO_FileProperties* properties, EFioDecodeMode mode,
                          IFile* hostFile) = nullptr;
    /// The frames produced, in the format of the properties: 0 at the end, negative on failure. `progress` receives
    /// the share of the input used so far; `available` limits the input bytes of a stream.
    int32_t (*Decode)(void* decoder, char* buffer, int32_t frames, double* progress, int32_t available) = nullptr;
    int32_t (*EndDecoding)(void* decoder) = nullptr;

    /// Null on failure. These three may explain a failure in `error`.
    void* (*InitEncoding)(TFioTarget target, TFIO_FileProperties* properties, QString* error,
                          IAudioFileStreamer* stream) = nullptr;
    /// 0 on success. The host keeps the frames that were not taken; a null `framesTaken` marks the last block, of which
    /// all must be taken.
    int32_t (*Encode)(void* encoder, const void* samples, int32_t frames, int32_t* framesTaken, int64_t* position,
                      QString* error) = nullptr;
    /// Finishes the file and frees the encoder; 0 on success. A negative count abandons the file.
    int32_t (*EndEncoding)(void* encoder, int64_t framesWritten, int64_t* bytesWritten, QString* error) = nullptr;
    /// The format chunk of a WAV file that wraps the module's data, made with the host's Alloc; or null.
    TWaveFormatEx* (*GetWaveFormat)(const TFIO_FileProperties* properties) = nullptr;

    /// The flags that apply to a file with these properties.
    uint32_t FlagsFor(const TFIO_FileProperties& properties) const { return GetFlags ? GetFlags(&properties) : flags; }
};

/// A module as the registry holds it.
struct FIO_TPluginInfo : FIO_TModuleInfo {
    FIO_TPluginInfo() = default;
    /// A copy takes only the module's part.
    FIO_TPluginInfo(const FIO_TPluginInfo& other) : FIO_TModuleInfo(other) {}
    FIO_TPluginInfo& operator=(const FIO_TPluginInfo& other)
    {
        FIO_TModuleInfo::operator=(other);
        return *this;
    }

    /// "{mp2}MPEG-1 Layer 2 (*.mp2;*.mpa)|*.mp2;*.mpa"
    TWString openFilter;
    TWString saveFilter;
    /// Unloaded and deleted by ReleaseFioPlugin.
    QLibrary* library = nullptr;
};

/// The EndEncoding of a module whose encoder state counts the bytes that it wrote in `bytesWritten`: it deletes the
/// state and reports the count, or 0 when no frame was written.
template <class TState>
int32_t EndCountedEncoding(void* encoder, int64_t framesWritten, int64_t* bytesWritten, QString*)
{
    auto* state = static_cast<TState*>(encoder);
    if (bytesWritten)
        *bytesWritten = state && framesWritten > 0 ? state->bytesWritten : 0;
    delete state;
    return 0;
}

/// Fills the record for the module's format number `index`, or answers 0 when there is no such format.
/// A library exports one under the name FIO_InitPlugin.
using TFioInitFunction = int (*)(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record);
