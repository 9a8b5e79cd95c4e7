/*
 * Gives format modules their way back into the host: one record of plain function pointers for
 * reading files, writing encoder output and managing memory. GetFioHostInfo builds the record on
 * its first call and returns that same one from then on. A module hands the file or stream it was
 * given back to these services, which report failure through their return values. Guarded turns an
 * exception into such a value.
 */
#include "audio/files/registry/fio_host.h"

#include "base/core/product_version.h"
#include "base/files/file.h"
#include "qtx/application/application.h"

#include <QLocale>

#include <cstdlib>

// Four 32-bit numbers fill the first 16 bytes and nine pointers of 8 bytes the next 72, so
// language lands at 88. Moving a field would break modules that are already built.
static_assert(offsetof(FIO_THostInfo, ReadFile) == 16 && offsetof(FIO_THostInfo, language) == 88);

namespace {

/// Modules call from C libraries, through which no exception may pass.
template <class Result, class Service>
Result Guarded(Result failure, Service service)
{
    try {
        return service();
    } catch (...) {
        return failure;
    }
}

int32_t ReadFile(IFile* file, int64_t position, char* buffer, int32_t size)
{
    if (size < 0)
        return -1;
    if (auto* stream = dynamic_cast<IEncodedStream*>(file)) {
        stream->ReadNext(buffer, size);
        return 0;
    }
    auto* diskFile = dynamic_cast<TFile*>(file);
    if (!diskFile)
        return -1;

    // The position belongs to the shared file object, so one lock spans the check, the seek and
    // the read. Otherwise another thread could move the position in between.
    const auto lock = diskFile->Lock();
    const bool placed =
        diskFile->GetPosition() == position || diskFile->Seek(position, ESeekOrigin::Start, false) == position;
    return placed && position >= 0 && diskFile->Read(buffer, size, false) ? 0 : -1;
}

int32_t StreamWrite(IAudioFileStreamer* stream, int64_t position, const void* data, int32_t size)
{
    // An empty block succeeds without touching the stream.
    return size == 0 ? 0 : Guarded(-1, [=] { return stream->WriteAt(position, data, size); });
}

int32_t StreamClose(IAudioFileStreamer* stream)
{
    return Guarded(-1, [=] { return stream->CloseFile(); });
}

int32_t StreamRead(IAudioFileStreamer* stream, int64_t position, void* buffer, int32_t size)
{
    return size == 0 ? 0 : Guarded(0, [=] { return stream->ReadAt(position, buffer, size); });
}

int64_t GetFileSize(IFile* file)
{
    return file ? Guarded<int64_t>(-1, [=] { return file->GetSize(); }) : -1;
}

QString GetFileName(IFile* file)
{
    return file ? file->GetName() : QString();
}

QLocale::Language InterfaceLanguage()
{
    const TApplication* application = TApplication::GetInstance();
    return application ? application->GetLocale().language() : QLocale::English;
}

} // namespace

const FIO_THostInfo& GetFioHostInfo()
{
    // The language is read once, here. A first call made before the application object exists
    // fixes it to English.
    static const FIO_THostInfo host{
        .major = ProductVersion::kMajor,
        .minor = ProductVersion::kMinor,
        .release = ProductVersion::kRelease,
        .build = ProductVersion::kBuild,
        .ReadFile = ReadFile,
        .StreamWrite = StreamWrite,
        .StreamClose = StreamClose,
        .StreamRead = StreamRead,
        .GetFileSize = GetFileSize,
        .GetFileName = GetFileName,
        .Alloc = FioAlloc,
        .Realloc = FioRealloc,
        .Free = FioFree,
        .language = InterfaceLanguage(),
    };
    return host;
}

void* FioAlloc(int32_t size, int32_t zero)
{
    if (size < 0)
        return nullptr;
    return zero ? std::calloc(1, size) : std::malloc(size);
}

void* FioRealloc(void* block, int32_t size)
{
    return size < 0 ? nullptr : std::realloc(block, size);
}

void FioFree(void* block)
{
    std::free(block);
}
