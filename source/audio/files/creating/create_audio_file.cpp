/*
 * Makes the objects that stand for audio data still to be written, and completes a file's header
 * once the data is in. Samples that already exist are encoded in one go, into memory or into a
 * temporary file, depending on their byte count. An output file takes two steps:
 * CreateOutputAudioFile writes the header and keeps the data offset and the positions of the size
 * fields in the object, and FinishOutputAudioFile later uses that state to fill in the real sizes.
 * The second step therefore needs the object that the first one returned, and has to follow the
 * last write of audio.
 */
#include "audio/files/creating/create_audio_file.h"

#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/open_audio_file.h"
#include "audio/formats/aiff/aiff_reader.h"
#include "audio/formats/aiff/aiff_writer.h"
#include "audio/formats/au/au_header.h"
#include "audio/formats/paris/paris_format.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/formats/wav/wave_file_info.h"
#include "audio/formats/wav/wave_reader.h"
#include "audio/formats/wav/wave_writer.h"
#include "audio/values/wave_preferences.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/files/memory_file.h"
#include "base/logging/log.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "components/dsp/conversion/sample_conversion.h"

#include <QByteArray>

#include <limits>

namespace {

/// Data up to this size stays in memory.
constexpr int64_t kMemoryLimit = 4000;

// Called while an exception is being handled, to drop a half-written file before the caller
// returns null or rethrows.
void RemoveQuietly(const TFileName& path)
{
    TFile::Remove(path, false);
}

/// The metadata chunks of a chunk list as records in front of the audio, without the program's private switches and
/// the ID3v1 block, which only MP3 files carry.
void AppendMetaDataRecords(const QByteArray& metadata, TRiffSubChunks& records)
{
    ForEachRiffChunk(metadata, [&](int64_t, const char* header, int32_t size, const char* payload) {
        const uint32_t id = ReadLittleEndian32(header);
        // Both sides are read as little-endian words, so the comparison is one of the four ID
        // characters, whatever the byte order of the machine.
        if (id == ReadLittleEndian32(kMetaDataProcessChunkId) || id == ReadLittleEndian32(kId3v1ChunkId))
            return true;
        TRiffSubChunk record;
        record.id = id;
        record.size = size;
        record.level = 1;
        record.payload = QByteArray(payload, size);
        // RIFF chunks start at even offsets. An odd payload gets a zero byte behind it while the
        // recorded size stays the true one: 5 bytes give size 5 and a payload of 6.
        if (size & 1)
            record.payload.append('\0');
        // The first four payload bytes of a LIST chunk name its kind. A shorter chunk has no such
        // field, and reading it would run past the payload. The four bytes also stay in the
        // payload.
        if (id == MakeFourCc("LIST") && size >= 4)
            record.listType = ReadLittleEndian32(payload);
        records.push_back(std::move(record));
        return true;
    });
}

} // namespace

std::shared_ptr<TAudioFile> CreateScratchAudioFile(const TWString& nameHint, int32_t ownerTag,
                                                   const TSamplePattern& pattern, int64_t byteSize)
{
    auto file = MakeSharedAudioFile(new TAudioFile(nameHint, ownerTag, EFileType::RawLittleEndian,
                                                   EFileType::RawLittleEndian, pattern, nullptr, byteSize));
    // The object already has its shared owner here, so an exception from the registration doesn't
    // leak it.
    file->Register();
    return file;
}

std::shared_ptr<TAudioFile> CreateTypedAudioFile(EFileType fileType, EFileType encoding, const TSamplePattern& pattern)
{
    auto file = MakeSharedAudioFile(new TAudioFile(fileType, encoding, pattern));
    file->Register();
    return file;
}

std::shared_ptr<TAudioFile> CreateAudioFileFromBuffer(const TChannelBuffers<double>& buffer, int64_t frames,
                                                      const TSamplePattern& pattern)
{
    // Has to come before the byte count is worked out, which would otherwise be negative.
    if (frames < 0)
        frames = buffer.FrameCount();
    // The samples are encoded as the pattern says, so that the store holds exactly the bytes that its size promises.
    const int64_t bytes = frames * pattern.BytesPerFrame();
    // The limit of int is needed because the byte count is cast to int below, for the byte array
    // as well as for the memory file. A count of zero frames passes and takes the memory path.
    if (frames > buffer.FrameCount() || buffer.ChannelCount() != pattern.channels.count ||
        pattern.BytesPerFrame() <= 0 || bytes > std::numeric_limits<int>::max())
        return nullptr;
    const uint32_t format = pattern.sampleFormat.format;
    // With 16-bit stereo, at 4 bytes per frame, 1000 frames make 4000 bytes and stay in memory,
    // while 1001 frames make 4004 and go to disk.
    if (bytes > kMemoryLimit) {
        QByteArray samples(int(bytes), '\0');
        ConvertAudioSamples(buffer.Channels(), kAllChannels, 0, buffer.ChannelCount(), int(frames), samples.data(), 0,
                            format);
        const TFileName path = GetTempName();
        try {
            TFile out(path, kFileWrite | kFileCreate);
            out.Write(samples.constData(), bytes);
            // A close that reports failure is turned into an exception, so that it takes the same
            // cleanup as a failed write.
            if (!out.Close())
                TException::Throw();
        } catch (const TException&) {
            RemoveQuietly(path);
            return nullptr;
        }
        // The temporary file holds bare samples without a header, so the pattern and the frame
        // count must be handed over; nothing in the file could supply them.
        return OpenAudioFile(path, {.warn = true,
                                    .rawPattern = &pattern,
                                    .frameCount = frames,
                                    .openMode = kOpenTemporary,
                                    .keep = true,
                                    .useGivenPattern = true,
                                    .checkExchange = true});
    }
    auto memory = std::make_unique<TMemoryFile>(int(bytes));
    ConvertAudioSamples(buffer.Channels(), kAllChannels, 0, buffer.ChannelCount(), int(frames), memory->Data(), 0,
                        format);
    // The type is WAV although the memory holds no header, hence the data offset of 0 below.
    auto file = MakeSharedAudioFile(new TAudioFile(EFileType::Wav, EFileType::Wav, pattern));
    // Overrides the caller's pattern, because the conversion above wrote the channels interleaved.
    file->pattern.channels.interleaved = true;
    file->ownerTag = 1;
    file->ResetFormatInfo();
    file->dataOffset = 0;
    file->length = frames;
    file->declaredLength = file->length;
    file->SetMemoryFile(std::move(memory));
    // Comes last, so that the object is complete by the time it is registered.
    file->Register();
    return file;
}

std::shared_ptr<TAudioFile> CreateOutputAudioFile(const TFileName& path, const TAudioFileFormat& format,
                                                  const TSamplePattern& pattern, const QByteArray& metadataChunks,
                                                  const QByteArray& preparedHeader, int64_t* size,
                                                  const TSamplerMetaData* sampleAttributes)
{
    const TFileName folder = path.GetParent();
    if (!folder.IsEmpty() && !TFile::IsFolder(folder))
        TFile::CreateFolder(folder, true);
    auto file = MakeSharedAudioFile(new TAudioFile(format.fileType, format.encoding, pattern));
    // A null size counts as zero frames, and nothing is handed back then.
    const int64_t frames = size ? *size : 0;
    try {
        switch (format.fileType) {
        case EFileType::Wav:
            if (!preparedHeader.isEmpty()) {
                TFile::SaveFile(path, preparedHeader.constData(), preparedHeader.size());
                // The prepared header is taken to end with the 4-byte data size, directly before
                // the audio: 44 header bytes put the data at 44 and the size field at 40. In this
                // branch *size keeps the value passed in.
                file->dataOffset = preparedHeader.size();
                file->dataSizeFieldPosition = preparedHeader.size() - 4;
            } else {
                // Only compressed encodings get a fact chunk, so that PCM files keep the room to grow into RF64.
                TWaveHeaderRequest request;
                request.wantFact = format.encoding != EFileType::Wav;
                // RF64 needs both the user's preference and an encoding without a fact chunk.
                request.riff64 = gWavePreferences.allowRf64 && !request.wantFact;
                request.alignData = gWavePreferences.padAudioFiles;
                TRiffChunkSet chunks;
                AppendMetaDataRecords(metadataChunks, chunks.chunks);
                // TODO(audio): expand the text variables of the metadata, add the markers and strip the exchange
                // information.
                // TODO(audio): a compressed encoding takes its format chunk from its module's GetWaveFormat.
                Q_UNUSED(sampleAttributes);
                const TWaveHeaderResult header = WriteWaveHeader(path, chunks, pattern, frames, request);
                file->dataSizeFieldPosition = header.dataSizePosition;
                // Zero stands for a header without a fact chunk; FinishOutputAudioFile passes it
                // on in that sense.
                file->sampleCountFieldPosition = request.wantFact ? header.factPosition : 0;
                TWaveFileInfo info;
                // The offset and the lengths are read back from the written file, so the object
                // agrees with what is really on disk, metadata chunks in front of the audio
                // included.
                ReadWaveInfo(info, path);
                file->dataOffset = info.dataOffset;
                file->length = info.frameCount;
                file->declaredLength = info.factSampleCount > 0 ? info.factSampleCount : info.frameCount;
                if (size)
                    *size = header.frames;
            }
            break;
        case EFileType::Aiff: {
            // The header writer works on a copy of the frame count, so it can run when the caller
            // gave no size.
            int64_t length = frames;
            WriteAiffHeaderFile(path, pattern, file->chunkSet, length, sampleAttributes);
            ReadAiffInfo(*file, path);
            if (size)
                *size = length;
            break;
        }
        case EFileType::Au: {
            int64_t length = frames;
            WriteAuHeader(path, pattern, length);
            ReadAuHeader(*file, path, false);
            if (size)
                *size = length;
            break;
        }
        case EFileType::Paris: {
            int64_t length = frames;
            {
                // The inner scope closes the handle for writing before the file is opened again
                // for reading.
                TFile disk(path, kFileWrite | kFileCreate);
                Paf_WriteHeader(disk, pattern, length);
            }
            TFile disk(path, kFileRead | kFileShareDefault);
            Paf_ReadHeader(*file, disk, nullptr, frames);
            if (size)
                *size = length;
            break;
        }
        case EFileType::RawLittleEndian:
        case EFileType::RawBigEndian:
        case EFileType::Mp2:
        case EFileType::Mp3:
            // These types start as an empty file, since no header is written for them here. *size
            // stays a frame count, unlike in the default case below, which turns it into bytes.
            TFile(path, kFileWrite | kFileCreate).Close();
            file->length = frames;
            break;
        default:
            TFile(path, kFileWrite | kFileCreate).Close();
            file->length = frames;
            if (size)
                *size = frames * file->FrameSize();
            break;
        }
    } catch (...) {
        RemoveQuietly(path);
        throw;
    }
    // Only a mark on the object: the handles used above are closed by now, and the caller opens
    // the file for the audio itself.
    file->openForWriting = true;
    return file;
}

bool FinishOutputAudioFile(TAudioFile& file, TFile& disk, int64_t dataSize, int64_t frames,
                           const TSamplerMetaData* sampleAttributes, const QByteArray& trailingChunks)
{
    bool succeeded = true;
    try {
        switch (file.format.fileType) {
        case EFileType::Wav: {
            TWaveFileInfo info;
            // Rebuilds the record that the WAV code needs from what CreateOutputAudioFile stored
            // in the object, without parsing the header again.
            info.pattern = file.pattern;
            info.dataOffset = file.dataOffset;
            info.dataSizePosition = file.dataSizeFieldPosition;
            // With zero frames the fact position is given as 0, as for a file without that chunk.
            info.factPosition = frames > 0 ? file.sampleCountFieldPosition : 0;
            succeeded = FinishWaveFile(info, disk, dataSize, frames, trailingChunks);
            break;
        }
        case EFileType::Aiff: succeeded = UpdateAiffHeader(file, disk, dataSize, sampleAttributes); break;
        case EFileType::Au: succeeded = UpdateAuHeader(file, disk, dataSize); break;
        default: break;
        }
    } catch (const TException& exception) {
        qCWarning(LogCategoryFileSystem).noquote()
            << "finishing" << disk.GetFileName().ToQString() << exception.message;
        succeeded = false;
    }
    // A separate try block, so that the pending writes are waited for even when the header update
    // has failed. An earlier failure is kept, because success is never set back to true.
    try {
        disk.WaitForWrites();
    } catch (const TException&) {
        succeeded = false;
    }
    return succeeded;
}
