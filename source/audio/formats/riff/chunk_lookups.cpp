/*
 * Searches a file's RIFF chunks for an ISRC and a track number, trying several sources in a fixed
 * order. Each source is tried only if those before it gave no usable value. For the ISRC that
 * means the "axml" chunk, then the ID3 tag; for the track number the INFO list, the ID3 tag and
 * last the cut id of the cart chunk.
 */
#include "audio/formats/riff/chunk_lookups.h"

#include "audio/formats/id3/id3_frame_scan.h"
#include "audio/formats/id3/id3_frame_text.h"
#include "audio/formats/riff/bwf_fields.h"

#include <QRegularExpression>

QByteArray GetId3ChunkData(const QByteArray& list)
{
    for (TChunkId id : {"id3 ", "ID3 ", "ID32"}) {
        if (QByteArray payload = FindRiffChunk(list, id); !payload.isEmpty())
            return payload;
    }
    return {};
}

// Hyphens are optional: "USABC2400001" and "US-ABC-24-00001" both pass.
bool IsValidIsrc(const QByteArray& text)
{
    static const QRegularExpression kIsrc("^[A-Z]{2}-?\\w{3}-?\\d{2}-?\\d{5}$");
    const QString decoded = QString::fromUtf8(FixedTextToByteArray(text.constData(), int(text.size())));
    const QRegularExpressionMatch match = kIsrc.match(decoded);
    // "$" also matches before a final line break, so the lengths are compared to reject a code
    // with one behind it.
    return match.hasMatch() && match.capturedLength() == decoded.size();
}

QByteArray GetIsrcFromChunks(const QByteArray& list)
{
    const QByteArray axml = FindRiffChunk(list, "axml");
    if (const int tag = axml.indexOf("<dc:identifier>"); tag >= 0) {
        if (const int code = axml.indexOf("ISRC:", tag); code >= 0) {
            // Takes exactly 12 bytes, so only the form without hyphens is found here; otherwise
            // the ID3 tag is tried.
            const QByteArray candidate = axml.mid(code + 5, 12);
            if (candidate.size() == 12 && !candidate.contains('@') && IsValidIsrc(candidate))
                return candidate;
        }
    }
    const TId3FrameMap frames = ExtractId3Frames(GetId3ChunkData(list));
    const QList<QByteArray> codes = frames.values("TSRC");
    if (!codes.isEmpty()) {
        // The map holds one id's frames from the last to the first; the first of the tag wins.
        const QByteArray code = Id3FrameText("TSRC", codes.last()).toUtf8();
        if (IsValidIsrc(code))
            return code;
    }
    return {};
}

// "Track 07 of 12" gives 7. Digits of other scripts are turned into ASCII ones first. Without a
// digit there is no result, whereas a number too long for 64 bits gives 0.
std::optional<int32_t> ParseTrackNumber(const QString& text)
{
    QString digits;
    for (const QChar character : text) {
        if (character.isDigit()) {
            digits.append(QChar('0' + character.digitValue()));
        } else if (!digits.isEmpty()) {
            // A text such as "3/12" gives the track and the total; the first number is the track.
            break;
        }
    }
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    return int32_t(ok ? value : 0);
}

std::optional<int32_t> GetInfoTrackNumber(const TInfoMap& info, const QByteArray& id)
{
    const auto found = info.find(id);
    const QByteArray value = found == info.end() ? QByteArray() : found->second;
    return ParseTrackNumber(QString::fromUtf8(FixedTextToByteArray(value.constData(), int(value.size()))));
}

std::optional<int32_t> GetTrackNumberFromChunks(const QByteArray& list)
{
    if (const QByteArray payload = FindRiffChunk(list, "LIST", "INFO"); !payload.isEmpty()) {
        TInfoMap info;
        ParseInfoListData(payload, info);
        for (const char* id : {"ITRK", "TRCK", "IPRT"}) {
            // Tests whether a number was found, not its value, so a track "0" ends the search as
            // well.
            if (const auto number = GetInfoTrackNumber(info, id))
                return number;
        }
    }
    const TId3FrameMap frames = ExtractId3Frames(GetId3ChunkData(list));
    if (const QList<QByteArray> tracks = frames.values("TRCK"); !tracks.isEmpty()) {
        if (const auto number = ParseTrackNumber(Id3FrameText("TRCK", tracks.last())))
            return number;
    }
    // The size check guarantees that the cut id lies inside the chunk. A cut id such as "A12B7"
    // gives 12.
    if (const QByteArray cart = FindRiffChunk(list, "cart"); cart.size() >= kCartFixedSize)
        return ParseTrackNumber(FixedTextToString(cart.constData() + kCartCutId.offset, kCartCutId.width));
    return std::nullopt;
}
