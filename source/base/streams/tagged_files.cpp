// Tagged documents on disk, and file names in tagged documents.

#include "base/files/file.h"
#include "base/logging/log.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <QDateTime>

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool IsGiven(const TFileName* baseFolder)
{
    // A null pointer and an empty name both mean that there is no base folder.
    return baseFolder && !baseFolder->IsEmpty();
}

TFileName RelativeTo(const TFileName* baseFolder, const TFileName& name)
{
    return baseFolder ? baseFolder->GetRelativePath(name) : TFileName();
}

TFileName Joined(const TFileName& baseFolder, const TWString& relative)
{
    TFileName name(baseFolder, relative);
    name.Normalize();
    return name;
}

TFileName RelativeIfItExists(const TFileName* baseFolder, const TWString& relative, const TFileName& absolute)
{
    // The relative name is tried first, so a document moved together with the files it names still
    // finds them. The absolute name is returned unchecked when there is no base, no relative name
    // or no file at the joined place.
    if (!IsGiven(baseFolder) || relative.IsEmpty())
        return absolute;
    const TFileName candidate = Joined(*baseFolder, relative);
    return TFile::Exists(candidate) ? candidate : absolute;
}

void CheckFreeSpace(const TFileName& file, uint32_t size)
{
    // A volume that does not tell is left to the write itself.
    bool known = false;
    // The call fills in the flag, so it has to stand to the left of the test. The parent folder is
    // asked because the file itself need not exist yet.
    if (TFile::GetFreeSpace(file.GetParent(), nullptr, &known) < size && known) {
        LOG_NO_GO_ZONE_ONCE();
        TFile::ThrowDiskFull(TFile::kErrorDiskFull, file);
    }
}

} // namespace

TTaggedInputStream::TTaggedInputStream(ETaggedEncoding encoding, const TFileName& file, EOnDamage onDamage)
    : TTaggedStream(encoding), m_bytes(TFile::LoadBytes(file)), m_sourceSize(m_bytes.size())
{
    // The mark has to go first, or it would hide the "<?xml" looked for next. The subtraction
    // leaves out the literal's own NUL, so 3 bytes are removed.
    if (m_bytes.startsWith(kByteOrderMark))
        m_bytes.remove(0, sizeof kByteOrderMark - 1);
    // Content that looks like XML is converted whatever encoding the caller named. This comes
    // before CheckHeader, which understands just the binary header.
    if (encoding == ETaggedEncoding::Xml || m_bytes.startsWith("<?xml"))
        ConvertFromXml();
    if (!CheckHeader(true))
        Invalidate(onDamage, file.ToQString());
}

bool TTaggedOutputStream::saveAs(const TFileName& file, bool checkFreeSpace, bool keepFileTimes)
{
    // No exception leaves this method; failures while finishing, checking or saving end as false.
    try {
        const uint32_t size = Finish();
        if (checkFreeSpace)
            CheckFreeSpace(file, size);
        QDateTime created, lastRead, lastModified;
        // The times must be fetched before the save changes them. If they cannot be read, nothing
        // is restored afterwards.
        const bool restoreTimes = keepFileTimes && TFile::GetTimes(file, &created, &lastRead, &lastModified);
        TFile::SaveFile(file, m_memory.Data(), size, nullptr, false, true);
        if (restoreTimes)
            TFile::SetTimes(file, &created, &lastRead, &lastModified);
        return true;
    } catch (...) {
        qWarning() << "TTaggedOutputStream::saveAs failure" << file;
        return false;
    }
}

TFileName TTaggedInputStream::ReadFileNameWithLegacyFallback(const TFileName& fallback, const char* legacyTag,
                                                             const char* tag, int index, bool* usedLegacy)
{
    // The older tag is consulted when the newer one is absent, and the fallback is used when
    // neither has a value.
    const bool legacy = !HasTag(tag, index);
    if (usedLegacy)
        *usedLegacy = legacy;
    if (legacy)
        return ReadLegacyText(fallback, legacyTag, index);
    return ReadWideString(fallback.c_str(), tag, index);
}

void TTaggedOutputStream::WriteFileName(const TFileName& name, const TFileName* baseFolder, const char* tag, int index)
{
    const auto chunk = Chunk(tag, index);
    // ReadFileName fetches the two names in this same order, which raw values need because they
    // are found by sequence and not by tag.
    name.obj_writeState(*this, nullptr, "fn", 0);
    RelativeTo(baseFolder, name).obj_writeState(*this, nullptr, "rfn", 0);
}

TFileName TTaggedInputStream::ReadFileName(const TFileName* baseFolder, const char* tag, int index)
{
    TFileName absolute, relative;
    // Without the chunk both names stay empty, and so does the result.
    if (const auto chunk = Chunk(tag, index)) {
        absolute.obj_restoreState(*this, nullptr, "fn", 0);
        relative.obj_restoreState(*this, nullptr, "rfn", 0);
    }
    return RelativeIfItExists(baseFolder, relative, absolute);
}

void TTaggedOutputStream::WriteFileNamePair(const TFileName& name, const TFileName* baseFolder, const char* tag,
                                            int index)
{
    const auto chunk = Chunk(tag, index);
    WriteWideString(RelativeTo(baseFolder, name), "rfn");
    WriteWideString(name, "afn");
}

TFileName TTaggedInputStream::ReadFileNamePair(const TFileName* baseFolder, const char* tag, int index)
{
    const auto chunk = Chunk(tag, index);
    if (!chunk)
        return {};
    // Read in a statement of its own because the order in which arguments are evaluated is not
    // fixed, and raw values must be taken in the order written.
    const TWString relative = ReadWideString(u"", "rfn");
    return RelativeIfItExists(baseFolder, relative, ReadWideString(u"", "afn"));
}

void TTaggedOutputStream::WritePathPair(const TFileName& path, const TFileName* baseFolder, const char* tag, int index)
{
    // Stays NoBase without a base folder, so tagged encodings then store the absolute path alone.
    EPathRelation relation = EPathRelation::NoBase;
    const TFileName relative = IsGiven(baseFolder) ? baseFolder->GetRelativePath(path, 0, &relation) : TFileName();
    const auto chunk = Chunk(tag, index);
    // Raw values carry no tags, so the relative path is written even when it is of no use;
    // otherwise ReadPathPair would take the absolute path for it.
    if (relation == EPathRelation::Inside || relation == EPathRelation::SameVolume ||
        m_encoding == ETaggedEncoding::Raw)
        WriteWideString(relative, "rpa");
    WriteWideString(path, "apa");
}

TFileName TTaggedInputStream::ReadPathPair(const TFileName* baseFolder, const QString& containedFile, const char* tag,
                                           int index)
{
    const auto chunk = Chunk(tag, index);
    if (!chunk)
        return {};
    const TWString relative = ReadWideString(u"", "rpa");
    const TFileName absolute = ReadWideString(u"", "apa");
    if (!IsGiven(baseFolder) || relative.IsEmpty() || containedFile.isEmpty())
        return absolute;
    const TFileName candidate = Joined(*baseFolder, relative);
    // The contained file decides, not the folder: a folder at the relative place may exist and
    // still be the wrong one.
    return TFile::Exists(TFileName(candidate, containedFile)) ? candidate : absolute;
}
