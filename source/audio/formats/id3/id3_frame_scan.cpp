/*
 * Finds the ID3v2 tags in a buffer and splits them into frame bodies keyed by four-character id.
 * ExtractId3Frames takes the tags from FindId3v2Tags and passes each to ExtractTagFrames, which
 * collects them all in one map. Version 2.2 frames are first rewritten with the later header, so a
 * single path reads sizes and flags. An invalid id or an impossible size ends that tag, but the
 * frames gathered before it stay. Two atomic flags, shared by all calls, keep the warnings from
 * repeating.
 */
#include "audio/formats/id3/id3_frame_scan.h"

#include "base/logging/log.h"
#include "qtx/application/log/product_log_categories.h"

#include <QHash>

#include <atomic>

namespace {

constexpr int kTagHeaderSize = 10;

enum class TId3Version { V22, V23, V24, Old };

TId3Version ClassifyVersion(unsigned char major)
{
    if (major == 2)
        return TId3Version::V22;
    if (major == 3)
        return TId3Version::V23;
    // Any major version above 4 is read by the rules of 2.4.
    if (major > 3)
        return TId3Version::V24;
    return TId3Version::Old;
}

const QHash<QByteArray, QByteArray>& Id3v22FrameIds()
{
    static const QHash<QByteArray, QByteArray> table = {
        {"COM", "COMM"}, {"IPL", "IPLS"}, {"PIC", "APIC"}, {"POP", "POPM"}, {"TAL", "TALB"}, {"TBP", "TBPM"},
        {"TCM", "TCOM"}, {"TCO", "TCON"}, {"TCP", "TCMP"}, {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"},
        {"TEN", "TENC"}, {"TFT", "TFLT"}, {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TMT", "TMED"},
        {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"}, {"TP1", "TPE1"},
        {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"}, {"TPB", "TPUB"}, {"TRC", "TSRC"},
        {"TRD", "TRDA"}, {"TRK", "TRCK"}, {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"},
        {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"TYE", "TYER"}, {"ULT", "USLT"}, {"WAF", "WOAF"}, {"WAR", "WOAR"},
        {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"}, {"WXX", "WXXX"},
    };
    return table;
}

// The cast to uint8_t prevents sign extension, so the byte FF gives 255 and not -1 before
// shifting.
uint32_t Byte(const char* p, int index)
{
    return uint8_t(p[index]);
}

uint32_t BigEndian32(const char* p)
{
    return Byte(p, 0) << 24 | Byte(p, 1) << 16 | Byte(p, 2) << 8 | Byte(p, 3);
}

// Zero padding behind the last frame fails this test, which is how the walk normally ends there.
bool IsValidFrameId(const char* p)
{
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

std::atomic_bool gTopBitWarned{false};
std::atomic_bool gOverrunWarned{false};

void WarnOnce(std::atomic_bool& flag, int line)
{
    // The exchange lets exactly one caller see false, even when several threads arrive together.
    if (!flag.exchange(true))
        qCWarning(LogCategoryNoGoZone).noquote() << FormatCodeLocation("ExtractId3Frames", line);
}

// A version 2.2 frame rewritten with the 10-byte header of the later versions. A picture has at least 4 body bytes.
QByteArray ConvertId3v22Frame(const QByteArray& id, const char* p, uint32_t size)
{
    QByteArray converted;
    // Writes the high byte first, as BigEndian32 reads it back.
    auto appendSize = [&converted](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            converted.append(char(value >> shift));
    };
    if (id != "APIC") {
        converted = id;
        appendSize(size);
        converted.append(2, '\0');
        converted.append(p + 6, int(size));
        return converted;
    }
    // After the 6-byte header come the encoding at offset 6, a three-letter image format at 7 and
    // the picture type at 10. An unknown format gives an empty MIME type.
    const QByteArray format(p + 7, 3);
    const QByteArray mime = format == "PNG" ? "image/png" : format == "JPG" ? "image/jpeg" : "";
    converted = id;
    // The three format bytes give way to the MIME type and its terminator, hence minus 2. For a
    // PNG with size 100 that is 107: 1 encoding byte, 9 of MIME type, 1 terminator and the
    // remaining 96.
    appendSize(size + uint32_t(mime.size()) - 2);
    converted.append(2, '\0');
    converted.append(p[6]);
    converted.append(mime);
    converted.append('\0');
    converted.append(p + 10, int(size - 4));
    return converted;
}

void ExtractTagFrames(QByteArray tag, TId3FrameMap& frames)
{
    const TId3Version version = ClassifyVersion(uint8_t(tag[3]));
    const bool tagUnsynchronised = (uint8_t(tag[5]) & 0x80) != 0;
    const int headerSize = version == TId3Version::V22 ? 6 : 10;
    // In version 2.3 the scheme covers the whole tag and frame sizes count the restored bytes, so
    // it must be undone before walking. Other versions are restored body by body below.
    if (version == TId3Version::V23 && tagUnsynchronised)
        tag = RemoveId3Unsynchronisation(tag);

    qint64 position = kTagHeaderSize;
    qint64 rest = tag.size() - kTagHeaderSize;
    while (rest >= headerSize) {
        const char* p = tag.constData() + position;
        QByteArray scratch;
        qint64 stored = 0;
        if (version == TId3Version::V22) {
            const uint32_t size = Byte(p, 3) << 16 | Byte(p, 4) << 8 | Byte(p, 5);
            // The length inside the tag, which differs from that of the converted frame; the walk
            // has to advance by this one.
            stored = 6 + qint64(size);
            const QByteArray id = ConvertId3v22FrameId(QByteArray(p, 3));
            if (!id.isEmpty() && stored > rest) {
                WarnOnce(gOverrunWarned, __LINE__);
                return;
            }
            // A picture too short for its image format and type is skipped like an unknown frame.
            if (id.isEmpty() || size == 0 || (id == "APIC" && size < 4)) {
                // An unknown frame may claim more than is left; the rest then turns negative and
                // the loop ends without a warning.
                position += stored;
                rest -= stored;
                continue;
            }
            // The buffer is declared outside this block because p points into it for the remainder
            // of the pass.
            scratch = ConvertId3v22Frame(id, p, size);
            p = scratch.constData();
        }
        if (!IsValidFrameId(p))
            return;
        const char* sizeBytes = p + 4;
        uint32_t size = BigEndian32(sizeBytes);
        // Version 2.4 sizes carry 7 bits per byte, so 00 00 02 01 means 257. If any byte has its
        // top bit set, the size can't be of that kind and is read as a plain 32-bit number.
        const bool synchsafe = version == TId3Version::V24 && (size & 0x80808080u) == 0;
        if (synchsafe) {
            size = Byte(sizeBytes, 0) << 21 | Byte(sizeBytes, 1) << 14 | Byte(sizeBytes, 2) << 7 | Byte(sizeBytes, 3);
        } else if ((size & 0x80000000u) != 0) {
            WarnOnce(gTopBitWarned, __LINE__);
            return;
        }
        const qint64 advance = version == TId3Version::V22 ? stored : headerSize + qint64(size);
        if (size == 0) {
            position += advance;
            rest -= advance;
            continue;
        }
        // Version 2.2 frames were checked against their stored length above; their converted size
        // isn't comparable with the rest of the tag.
        if (version != TId3Version::V22 && qint64(size) > rest - headerSize) {
            WarnOnce(gOverrunWarned, __LINE__);
            return;
        }
        QByteArray body(p + 10, int(size));
        const uint8_t formatFlags = uint8_t(p[9]);
        // The flag 0x02 marks a single 2.4 frame as unsynchronised even when the tag header
        // doesn't.
        if ((tagUnsynchronised && version != TId3Version::V23) ||
            (version == TId3Version::V24 && (formatFlags & 0x02) != 0))
            body = RemoveId3Unsynchronisation(body);
        // The flag 0x01 puts a four-byte data length before the content. It is dropped after
        // unsynchronisation is undone, and a body of 4 bytes or fewer becomes empty.
        if (version == TId3Version::V24 && (formatFlags & 0x01) != 0)
            body = body.size() > 4 ? body.mid(4) : QByteArray();
        frames.insert(QByteArray(p, 4), body);
        position += advance;
        rest -= advance;
    }
}

} // namespace

// Accepts a header only if the whole tag lies within the available bytes; tagSize is set on
// success alone and includes the 10 header bytes.
bool IsId3v2Header(const char* bytes, int* tagSize, int available)
{
    if (available < kTagHeaderSize)
        return false;
    if (bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3' || uint8_t(bytes[3]) == 0xFF || uint8_t(bytes[4]) == 0xFF)
        return false;
    // Each size byte holds 7 bits. The total stays below 2^28 and fits an int; 00 00 02 01 gives
    // 257 and a tagSize of 267.
    for (int i = 6; i < 10; ++i) {
        if (uint8_t(bytes[i]) >= 0x80)
            return false;
    }
    const int size = int(Byte(bytes, 6) << 21 | Byte(bytes, 7) << 14 | Byte(bytes, 8) << 7 | Byte(bytes, 9));
    if (size == 0)
        return false;
    if (qint64(size) + kTagHeaderSize <= available) {
        if (tagSize)
            *tagSize = size + kTagHeaderSize;
        return true;
    }
    qCWarning(LogCategoryAudioFileFormat).noquote() << "Badly formatted ID3v2 Metadata. Information is ignored";
    return false;
}

QList<QByteArray> FindId3v2Tags(const QByteArray& buffer)
{
    QList<QByteArray> tags;
    const char* data = buffer.constData();
    int position = 0;
    while (position < buffer.size()) {
        const int remaining = buffer.size() - position;
        const char* p = data + position;
        int tagSize = 0;
        if (remaining >= 3 && p[0] == 'T' && p[1] == 'A' && p[2] == 'G') {
            // A 128-byte ID3v1 block is skipped whole so that its text isn't searched for tags.
            // With fewer bytes left, the scan moves on by one.
            position += remaining >= 128 ? 128 : 1;
        } else if (IsId3v2Header(p, &tagSize, int(remaining))) {
            tags.append(QByteArray(p, tagSize));
            // Jumping over the full tag keeps anything resembling a header inside its frames from
            // being taken for another tag.
            position += tagSize;
        } else {
            ++position;
        }
    }
    return tags;
}

QByteArray CollectId3v2Tags(const QByteArray& buffer)
{
    QByteArray joined;
    for (const QByteArray& tag : FindId3v2Tags(buffer))
        joined.append(tag);
    return joined;
}

QByteArray RemoveId3Unsynchronisation(const QByteArray& bytes)
{
    QByteArray result;
    result.reserve(bytes.size());
    for (int i = 0; i < bytes.size(); ++i) {
        result.append(bytes[i]);
        // Drops one zero after each FF, so FF 00 00 becomes FF 00. A final FF has no successor and
        // stays.
        if (uint8_t(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == '\0')
            ++i;
    }
    return result;
}

TId3FrameMap ExtractId3Frames(const QByteArray& buffer)
{
    TId3FrameMap frames;
    if (buffer.isEmpty())
        return frames;
    for (const QByteArray& tag : FindId3v2Tags(buffer))
        ExtractTagFrames(tag, frames);
    return frames;
}

QByteArray ConvertId3v22FrameId(const QByteArray& id)
{
    // An unknown id gives an empty array, which ExtractTagFrames takes as the sign to skip the
    // frame.
    return Id3v22FrameIds().value(id);
}
