/*
 * Stores the flags as a chunk of a tagged stream, or as a byte array that is a document of its
 * own. Reading and writing go through one template, so their tags and field order cannot drift
 * apart. The byte array functions wrap Write and Read in a stream with a root name and turn a
 * TException into an empty array or false.
 */
#include "audio/values/metadata_process_flags.h"

#include "base/core/exception.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

namespace {

constexpr char kDocumentChunk[] = "sta";

// The stream type decides the direction: with an output stream the flags are const and only read,
// with an input stream they are filled in. A changed tag would no longer match data that is
// already stored.
bool Fields(auto& stream, auto& flags, const char* tag, int index)
{
    const auto chunk = stream.Chunk(tag, index);
    if (!chunk)
        return false;
    stream.Field(flags.computeLoudness, "128");
    stream.Field(flags.id3ReplayGain, "RPG");
    stream.Field(flags.generateMd5, "md5");
    stream.Field(flags.insertBwfInIxml, "ixm");
    stream.Field(flags.generateCartMarkers, "cmk");
    stream.Field(flags.autoCreateUsid, "usi");
    stream.Field(flags.autoCreateUmid, "umi");
    return true;
}

} // namespace

void TMetaDataProcessFlags::Write(TTaggedOutputStream& stream, const char* tag, int index) const
{
    Fields(stream, *this, tag, index);
}

bool TMetaDataProcessFlags::Read(TTaggedInputStream& stream, const char* tag, int index)
{
    return Fields(stream, *this, tag, index);
}

QByteArray TMetaDataProcessFlags::ToByteArray(const char* rootName, ETaggedEncoding encoding) const
{
    try {
        TTaggedOutputStream stream(encoding, rootName);
        Write(stream, kDocumentChunk);
        return stream.ToByteArray();
    } catch (const TException&) {
        return {};
    }
}

bool TMetaDataProcessFlags::FromByteArray(const QByteArray& bytes, const char* rootName, ETaggedEncoding encoding)
{
    if (bytes.isEmpty())
        return false;
    try {
        TTaggedInputStream stream(encoding, bytes);
        // The root name is compared first, so a document of another kind leaves the flags
        // untouched.
        return stream.RootName() == rootName && Read(stream, kDocumentChunk);
    } catch (const TException&) {
        qWarning() << "Can't stream from byte array" << rootName;
        return false;
    }
}
