#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>

struct FIO_TPluginInfo;

/// What a format module can do and how it wants to be called. Three of the bits also describe the samples of a file.
enum EFioFlag : uint32_t {
    kFioCanRead = 0x1,
    kFioCanWrite = 0x2,
    kFioDecodeByName = 0x4,      ///< InitDecoding gets a path.
    kFioOwnContainer = 0x8,      ///< InitEncoding gets a path, and the module creates the file.
    kFioPropertiesByName = 0x10, ///< Probe and GetFileProperties get a path.
    kFioPcmContainer = 0x20,     ///< The module only handles the header; the host reads and writes the samples.
    kFioBigEndian = 0x40,
    kFioLossless = 0x80,
    kFioUnsigned8 = 0x100,
    kFioMarkerSideFile = 0x400,
    kFioModuleFlag1 = 0x800, ///< This and the next mean nothing to the host.
    kFioModuleFlag2 = 0x1000,
    kFioCompressed = 0x2000,
    kFioNoFilter = 0x4000, ///< Not offered as a file type in the open and save dialogs.
};

/// A marker that a module has read. A region gives two.
struct TFIO_MarkerEntry {
    int64_t number = 0;
    int64_t position = 0;
    QString name;
    int64_t moduleValue = 0;
    int32_t kind = 0;
};

/// What the host and a format module tell each other about one file. Separately built modules rely on the layout.
struct TFIO_FileProperties {
    /// -1 in the properties of a format setting that writes several files.
    int32_t channels = 0;
    int32_t sampleRate = 0;
    /// Where the audio starts, in bytes. For writing the host sets it, and InitEncoding may move it.
    int64_t dataOffset = 0;
    /// Stands in for exactLength while that is 0.
    int64_t length = 0;
    /// In frames; 0 when the module does not know it.
    int64_t exactLength = 0;
    /// The frames that are going to be written, if the host knows; a decoder's estimate when reading.
    int64_t sourceLength = 0;

    // These three are the modules' own; the host clears and copies them.
    int32_t bitRate = 0;
    int32_t codecFlag = 0;
    std::array<int32_t, 4> codecValues{};

    /// A depth code; 0 when the samples are not PCM.
    int32_t bits = 0;
    /// kFioPcmContainer, kFioBigEndian and kFioUnsigned8.
    uint32_t flags = 0;

    // The encoder's settings and two blocks of metadata, each in the module's own layout.
    QByteArray encoderBlock;
    QByteArray attributeBlock;
    QByteArray metadataBlock;

    QVector<TFIO_MarkerEntry> markers;
    std::array<QByteArray, 6> blocks;
    QString text;
    /// Set by the host before InitEncoding: the last component with its extension, and the whole path.
    QString fileName;
    QString filePath;
    const FIO_TPluginInfo* module = nullptr;
};
