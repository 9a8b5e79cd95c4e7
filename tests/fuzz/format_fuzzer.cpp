// Opens arbitrary bytes as an audio file through the format registry, as the program does, and reads what the file
// claims to hold: its header, its metadata and, through the decoder of its format module, its audio.

#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/format_detection.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "base/core/exception.h"
#include "base/files/file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

/// Enough frames to reach the decoders' later states without making one input take long.
constexpr int32_t kFramesPerCall = 4096;
constexpr int kMaximumCalls = 64;

QString gPath;

void ReadAudio(const TAudioFile& file, const TFileName& path)
{
    const FIO_TPluginInfo* module = file.format.module;
    const TFIO_FileProperties& properties = file.format.properties;
    if (!module || !module->InitDecoding || !module->Decode || (module->FlagsFor(properties) & kFioPcmContainer))
        return;
    const int channels = properties.channels;
    if (channels < 1 || channels > 64)
        return;
    const QByteArray utf8 = path.ToQString().toUtf8();
    TFile disk(path, kFileRead | kFileShareDefault);
    void* decoder = module->flags & kFioDecodeByName
                        ? module->InitDecoding(utf8.constData(), &properties, EFioDecodeMode::File, nullptr)
                        : module->InitDecoding(&disk, &properties, EFioDecodeMode::File, &disk);
    if (!decoder)
        return;
    // The widest sample that a module delivers is eight bytes.
    std::vector<char> buffer(size_t(kFramesPerCall) * size_t(channels) * 8);
    for (int call = 0; call < kMaximumCalls; ++call) {
        double progress = 0;
        if (module->Decode(decoder, buffer.data(), kFramesPerCall, &progress, 1 << 20) <= 0)
            break;
    }
    if (module->EndDecoding)
        module->EndDecoding(decoder);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The readers log every refused file; at thousands of files a second that would be all the fuzzer does.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QCoreApplication application(*argc, *argv);
    static QTemporaryDir folder;
    gPath = QDir(folder.path()).filePath("input");
    InitFioPlugins();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile out(gPath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        out.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const TFileName path(gPath);
    TAudioFile file;
    TReadFormatOptions options;
    try {
        ReadFormat(file, path, options);
    } catch (const TException&) {
        return 0;
    }
    for (const char* key : {"title", "artist", "comment", "BwfDescr"})
        GetAudioFileMetadataText(file, key);
    try {
        ReadAudio(file, path);
    } catch (const TException&) {
    }
    return 0;
}
