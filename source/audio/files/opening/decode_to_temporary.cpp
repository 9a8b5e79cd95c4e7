/*
 * Decodes a compressed file block by block into a temporary disk file and wraps that copy in a
 * registered audio file object. The module's decoder is opened first, then a loop pulls frames
 * from it and writes them until it delivers none. The format and header data of the encoded file
 * are then carried over to the new object. A failed or empty decode marks the copy for deletion
 * before the exception leaves.
 */
#include "audio/files/opening/decode_to_temporary.h"

#include "audio/files/decoding/decoding_reader.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/registry/fio_plugin.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "qtx/dialogs/progress/scoped_progress_bar.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace {

// Also the step of the progress report. With 4-byte frames a block takes 16384 bytes.
constexpr int32_t kBlockFrames = 4096;

QString Translate(const char* text)
{
    return QCoreApplication::translate("AudioFile", text);
}

[[noreturn]] void FailDecoding()
{
    throw TException(Translate("Unknown error. The decoding could not be performed."));
}

/// Opens the module's decoder on the file, as the module's flags ask: by name or through a file that we open.
void OpenDecoder(TDecodingReader& reader, const TAudioFile& encoded, const TFileName& path)
{
    const FIO_TPluginInfo* module = encoded.format.module;
    reader.source = path;
    reader.module = module;
    reader.channels = encoded.format.properties.channels;
    const TFIO_FileProperties& properties = encoded.format.properties;
    // The UTF-8 name lives only until the end of this branch, so the module gets a pointer that is
    // valid for the call alone.
    if (module->flags & kFioDecodeByName) {
        const QByteArray utf8 = path.ToQString().toUtf8();
        reader.handle = module->InitDecoding(utf8.constData(), &properties, EFioDecodeMode::File, nullptr);
    } else {
        // The reader owns the file, because decoding goes on reading through it after this
        // function has returned.
        reader.file = std::make_unique<TFile>(path, kFileRead | kFileShareDefault);
        reader.handle = module->InitDecoding(reader.file.get(), &properties, EFioDecodeMode::File, reader.file.get());
    }
    if (!reader.handle)
        FailDecoding();
}

} // namespace

std::shared_ptr<TAudioFile> DecodeToTemporaryFile(QWidget* parent, const TAudioFile& encoded, const TFileName& path,
                                                  int32_t ownerTag)
{
    const FIO_TPluginInfo* module = encoded.format.module;
    const int frameBytes = encoded.FrameSize();
    // Checked before the temporary file exists, so there is nothing to clean up yet. The frame
    // size must be positive because it sizes the block buffer.
    if (!module || !module->InitDecoding || !module->Decode || frameBytes <= 0)
        FailDecoding();

    TDecodingReader reader;
    OpenDecoder(reader, encoded, path);
    const TFileName copyPath = GetTempName({}, path.GetFileName(false));
    auto copy = std::make_unique<TFile>(copyPath, kFileReadWrite | kFileCreate | kFileShareDefault | kFileLocked);
    try {
        // The length of a compressed file is often an estimate; the bar stops at its end.
        const int64_t expected = std::max<int64_t>(encoded.length, 1);
        const TScopedProgressBar progress(parent, expected, QCoreApplication::translate("QFile", "Decoding file"));
        int64_t decoded = 0;
        std::vector<char> block(size_t(kBlockFrames) * size_t(frameBytes));
        for (;;) {
            ReportProgress(std::min(decoded, expected));
            const int32_t frames = ReadDecoded(reader, block.data(), kBlockFrames);
            // Negative is a decoder error, 0 the end of the stream.
            if (frames < 0)
                FailDecoding();
            if (frames == 0)
                break;
            copy->Write(block.data(), int64_t(frames) * frameBytes);
            decoded += frames;
        }
        CloseDecoder(reader);
    } catch (...) {
        CloseDecoder(reader);
        // The mark has to be set before reset() closes the file.
        copy->DeleteOnClose();
        copy.reset();
        throw;
    }
    // A decoder that ends at once without an error has still produced nothing usable.
    if (copy->GetSize() == 0) {
        copy->DeleteOnClose();
        FailDecoding();
    }

    auto file = std::make_shared<TAudioFile>(path.GetFileName(false), ownerTag, encoded.format.fileType,
                                             encoded.format.encoding, encoded.pattern, std::move(copy), 0);
    file->format = encoded.format;
    file->formatChunk = encoded.formatChunk;
    file->headerChunks = encoded.headerChunks;
    // Taken from the decoded copy, since the length in `encoded` may be an estimate.
    file->declaredLength = file->length;
    file->deleteOnClose = true;
    // Comes last, so that the object is completely filled when it is registered.
    file->Register();
    return file;
}
