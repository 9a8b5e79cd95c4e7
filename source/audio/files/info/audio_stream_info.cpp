/*
 * Implements the counted handle to the facts about an audio file, and their storage in tagged
 * streams. Handles share one body until Edit is called, which gives the writer a body of its own
 * through Detach. Read fills the body through Edit as well, so other handles to the old body keep
 * their values. A field added to the body must also be added to Detach, Write and Read.
 */
#include "audio/files/info/audio_stream_info.h"

#include "audio/files/registry/file_types.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

TAudioStreamInfo::TAudioStreamInfo(const TAudioStreamInfo& other) : m_body(other.m_body)
{
    // Relaxed order is enough, since the other handle keeps the body alive meanwhile.
    if (m_body)
        m_body->references.fetch_add(1, std::memory_order_relaxed);
}

TAudioStreamInfo& TAudioStreamInfo::operator=(const TAudioStreamInfo& other)
{
    Assign(*this, other);
    return *this;
}

TAudioStreamInfo::~TAudioStreamInfo()
{
    Release(m_body);
}

void TAudioStreamInfo::Release(TAudioStreamInfoBody*& body)
{
    // fetch_sub returns the old count, so 1 means that this was the last handle. The
    // acquire-release order makes the other threads' use of the body end before the delete.
    if (body && body->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete body;
    body = nullptr;
}

void TAudioStreamInfo::Assign(TAudioStreamInfo& target, const TAudioStreamInfo& source)
{
    if (target.m_body == source.m_body)
        return;
    // The new body is counted before the old one is released, and equal bodies, self-assignment
    // included, have already returned.
    if (source.m_body)
        source.m_body->references.fetch_add(1, std::memory_order_relaxed);
    Release(target.m_body);
    target.m_body = source.m_body;
}

TAudioStreamInfoBody* TAudioStreamInfo::Detach(TAudioStreamInfoBody* body)
{
    // Null tells Edit that the body is already private and can be written in place.
    if (!body || body->references.load(std::memory_order_acquire) < 2)
        return nullptr;
    // Copied field by field because the atomic count cannot be copied; the new body starts with a
    // count of 1.
    auto* copy = new TAudioStreamInfoBody;
    copy->title = body->title;
    copy->time = body->time;
    copy->type = body->type;
    copy->channels = body->channels;
    copy->sampleRate = body->sampleRate;
    copy->frames = body->frames;
    copy->bitRate = body->bitRate;
    copy->bitDepth = body->bitDepth;
    copy->variableBitRate = body->variableBitRate;
    copy->unknown = body->unknown;
    Release(body);
    return copy;
}

TAudioStreamInfoBody& TAudioStreamInfo::Edit()
{
    if (!m_body)
        m_body = new TAudioStreamInfoBody;
    else if (TAudioStreamInfoBody* copy = Detach(m_body))
        m_body = copy;
    return *m_body;
}

void TAudioStreamInfo::Write(TTaggedOutputStream& stream, const char* tag, int index) const
{
    // A handle without a body writes the default values, so the chunk has the same fields either
    // way.
    static const TAudioStreamInfoBody kEmpty;
    const TAudioStreamInfoBody& body = m_body ? *m_body : kEmpty;
    const auto chunk = stream.Chunk(tag, index);
    stream.WriteQString(body.title, "tit");
    stream.WriteInt64(body.time, "tm");
    stream.WriteQString(body.type, "typ");
    stream.WriteInt32(body.channels, "cha");
    stream.WriteInt32(body.sampleRate, "st");
    stream.WriteInt64(body.frames, "nfr");
    stream.WriteInt32(body.bitRate, "br");
    stream.WriteInt32(body.bitDepth, "bd");
    stream.WriteBool(body.variableBitRate, "vbr");
    stream.WriteBool(body.unknown, "unk");
}

bool TAudioStreamInfo::Read(TTaggedInputStream& stream, const char* tag, int index)
{
    if (!stream.EnterChunk(tag, index))
        return false;
    // Detaches only after the chunk was found. Each current value is passed as the fallback for
    // its field.
    TAudioStreamInfoBody& body = Edit();
    body.title = stream.ReadQString(body.title, "tit");
    body.time = stream.ReadInt64(body.time, "tm");
    body.type = stream.ReadQString(body.type, "typ");
    body.channels = stream.ReadInt32(body.channels, "cha");
    body.sampleRate = stream.ReadInt32(body.sampleRate, "st");
    body.frames = stream.ReadInt64(body.frames, "nfr");
    body.bitRate = stream.ReadInt32(body.bitRate, "br");
    body.bitDepth = stream.ReadInt32(body.bitDepth, "bd");
    body.variableBitRate = stream.ReadBool(body.variableBitRate, "vbr");
    body.unknown = stream.ReadBool(body.unknown, "unk");
    stream.LeaveChunk();
    return true;
}

bool TAudioStreamInfo::IsKnownAudioFile() const
{
    if (!m_body || m_body->sampleRate == 0)
        return false;
    const QString& title = m_body->title;
    const int slash = title.lastIndexOf('/');
    const int dot = title.lastIndexOf('.');
    // "a/b.wav" gives "wav". In "v1.0/take" the last dot, at 2, lies before the slash, at 4, so
    // the extension is empty, as it is for a name with neither.
    const QString extension = dot > slash ? title.mid(dot + 1) : QString();
    // A plain search in the list text: a part of a listed extension, and the empty one, match too.
    return QString::fromUtf8(AudioFileExtensionList().c_str()).contains(extension, Qt::CaseInsensitive);
}
