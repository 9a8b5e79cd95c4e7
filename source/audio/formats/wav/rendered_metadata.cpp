/*
 * Collects the chunks that go behind the audio in one map, edits them there and writes them out
 * together. AppendMetaDataChunks first files the trailer list in the map, then passes it through
 * UpdateBext, UpdateIxml and UpdateCart. The iXML text copies what bext holds, so bext has to be
 * finished first. Sampler, marker and MD5 chunks join the same map. Replay gain takes another
 * path: it is patched into the ID3 chunk ahead of the audio before the file is opened for
 * appending. At the end the size field of the RIFF or RF64 header is set to the new file length.
 */
#include "audio/formats/wav/rendered_metadata.h"

#include "audio/formats/id3/id3_replay_gain.h"
#include "audio/formats/riff/bwf_fields.h"
#include "audio/formats/riff/marker_chunks.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/formats/riff/xml_text_edits.h"
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/metadata/sampler_metadata.h"
#include "audio/values/loudness_texts.h"
#include "audio/values/sample_pattern.h"
#include "audio/values/wave_preferences.h"
#include "base/core/exception.h"
#include "base/file_names/file_name.h"
#include "base/files/file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <random>

namespace {

// The 12 bytes of RIFF, size and WAVE, then 8 bytes of chunk head and the 28 bytes of a ds64
// payload: 12 + 8 + 28 = 48. AppendMetaDataChunks reads, changes and writes back exactly this
// block.
constexpr int kHeaderBytes = 48;
// 2 GiB. From this size on, RF64 is tried before a plain RIFF header is kept.
constexpr int64_t kRiffLimit = int64_t(1) << 31;
/// Far beyond any tag that we write; a larger claimed size is not read.
constexpr int kMaxId3ChunkBytes = 16 << 20;

// Takes the content of a whole chunk, without its 8-byte head. The claimed size is cut to what is
// present: a chunk of 20 bytes that claims 100 yields 12.
QByteArray PayloadOf(const QByteArray& chunk)
{
    if (chunk.size() < 8)
        return {};
    const int64_t size = ReadLittleEndian32(chunk.constData() + 4);
    return chunk.mid(8, int(std::min<int64_t>(size, chunk.size() - 8)));
}

// A missing chunk and one without content both come back empty, so callers test isEmpty() for
// either case.
QByteArray MapPayload(const TChunkMap& map, const QByteArray& key)
{
    const auto found = map.find(key);
    return found == map.end() ? QByteArray() : PayloadOf(found->second);
}

// Yields at least kBextFixedSize bytes in the first case and a new default block in the second, so
// that the fixed offsets can be used on the result. A payload that is too short is dropped as a
// whole, not padded.
QByteArray BextFixedPart(const QByteArray& payload)
{
    return payload.size() >= kBextFixedSize ? payload.left(kBextFixedSize) : NewBextFixedPart();
}

void WriteLittleEndian16At(QByteArray& bytes, int offset, uint16_t value)
{
    WriteLittleEndian16(bytes.data() + offset, value);
}

// The bytes go through uint8_t first; a negative char would otherwise spread its sign over the
// high byte.
int16_t ReadInt16(const QByteArray& bytes, int offset)
{
    return int16_t(uint8_t(bytes[offset]) | uint8_t(bytes[offset + 1]) << 8);
}

// Writes the bext version and the five loudness fields together, in hundredths of a unit. Without
// values the five fields become 0. The replay-gain loudness has no field here; it goes only to the
// ID3 tag.
void SetLoudnessFields(QByteArray& fixed, int version, const std::array<float, 6>* values)
{
    WriteLittleEndian16At(fixed, kBextVersion, uint16_t(version));
    const std::pair<int, TRenderedFileMetaData::ELoudness> fields[] = {
        {kBextLoudnessValue, TRenderedFileMetaData::kIntegrated},
        {kBextLoudnessRange, TRenderedFileMetaData::kRange},
        {kBextMaxTruePeak, TRenderedFileMetaData::kTruePeak},
        {kBextMaxMomentary, TRenderedFileMetaData::kMaxMomentary},
        {kBextMaxShortTerm, TRenderedFileMetaData::kMaxShortTerm},
    };
    for (const auto& [offset, which] : fields) {
        int16_t stored = 0;
        if (values) {
            const float value = (*values)[which];
            // The marker for an unmeasured value, -1000, fails this test as well, so a partly
            // filled array stores kBextValueNotSet for its gaps.
            if (value > -144.0f) {
                const float product = value * 100.0f;
                // Half a unit away from zero before the cast, which cuts towards zero: -23.046
                // gives -2304.6, then -2305.1, stored as -2305. The clamp comes before the cast
                // because a float outside the range of int16_t must not be converted.
                stored = int16_t(std::clamp(product + (product > 0 ? 0.5f : -0.5f), -32768.0f, 32767.0f));
            } else {
                stored = kBextValueNotSet;
            }
        }
        WriteLittleEndian16At(fixed, offset, uint16_t(stored));
    }
}

/// The originator reference of EBU R99: country, organisation and serial number kept from the old one, then the time
/// and a random number.
QByteArray MakeUsid(const QByteArray& oldReference, const QDateTime& now)
{
    // Padded to 17 bytes so that the offsets 0, 2 and 5 below exist even when the old reference is
    // short or empty.
    QByteArray old = oldReference.left(17);
    old.append(QByteArray(17 - old.size(), '\0'));
    // A part counts as absent when its first byte is zero, and each part is judged alone: an old
    // reference of just "DE" gives "DE", "OOO" and twelve times "N".
    auto part = [&](int offset, int width, const char* fallback) {
        return old[offset] == '\0' ? QByteArray(fallback) : old.mid(offset, width);
    };
    std::mt19937_64 engine(std::random_device{}());
    return part(0, 2, "CC") + part(2, 3, "OOO") + part(5, 12, "NNNNNNNNNNNN") + now.toString("hhmmss").toLatin1() +
           GenerateRandomText(engine, "000000000");
}

// Brings the bext chunk in the map up to date. With nothing to generate and no bext content it
// leaves the map alone; an existing bext is rewritten even when nothing is generated.
void UpdateBext(TChunkMap& map, const TRenderedFileMetaData& meta, const TMetaDataProcessFlags& switches)
{
    const bool measured = meta.IsLoudnessMeasured();
    // Loudness counts only when it was both asked for and measured; the two identifiers need no
    // measurement.
    const bool generate = (switches.computeLoudness && measured) || switches.autoCreateUsid || switches.autoCreateUmid;
    if (!generate && MapPayload(map, "bext").isEmpty())
        return;
    // Files a default chunk first, so that the code below reads its payload in the same way as
    // that of a chunk from the trailer list.
    if (!map.contains("bext"))
        AddRiffChunkToMap(map, MakeRiffChunk(MakeBextChunkData(NewBextFixedPart(), {}), "bext"), {});
    const QByteArray payload = MapPayload(map, "bext");
    QByteArray fixed = BextFixedPart(payload);
    if (generate && switches.autoCreateUmid) {
        QByteArray umid = MakeUmid();
        // When no UMID could be made, the old one stays. Otherwise it is cut or padded to the 64
        // bytes of the field, since replacing 64 bytes by fewer would shift every field behind it.
        if (!umid.isEmpty()) {
            umid = umid.left(64);
            umid.append(QByteArray(64 - umid.size(), '\0'));
            fixed.replace(kBextUmid, 64, umid);
        }
    }
    if (generate && switches.autoCreateUsid) {
        // One time stamp serves date, time and reference, so that they agree even if the clock
        // passes a second or midnight meanwhile.
        const QDateTime now = QDateTime::currentDateTime();
        WriteFixedText(fixed.data() + kBextOriginationDate.offset, kBextOriginationDate.width,
                       now.toString("yyyy-MM-dd").toLatin1());
        WriteFixedText(fixed.data() + kBextOriginationTime.offset, kBextOriginationTime.width,
                       now.toString("hh:mm:ss").toLatin1());
        // Read before the field is overwritten, because MakeUsid keeps the country, organisation
        // and serial number of the old reference.
        const QByteArray old = fixed.mid(kBextOriginatorReference.offset, kBextOriginatorReference.width);
        WriteFixedText(fixed.data() + kBextOriginatorReference.offset, kBextOriginatorReference.width,
                       MakeUsid(old, now));
    }
    // Version 2 goes with loudness values. In the other case the block is marked as version 1 and
    // its loudness fields are cleared, including values that the chunk brought along.
    if (generate && measured && switches.computeLoudness)
        SetLoudnessFields(fixed, 2, &meta.loudness);
    else
        SetLoudnessFields(fixed, 1, nullptr);
    // The coding history comes from the payload as it was read; only the fixed part has changed.
    AddRiffChunkToMap(map, MakeRiffChunk(MakeBextChunkData(fixed, GetBextCodingHistory(payload)), "bext"), {});
}

QString FixedText(const QByteArray& fixed, const TFixedField& field)
{
    return FixedTextToString(fixed.constData() + field.offset, field.width);
}

/// Every run of white space between two tags becomes one line feed.
QString OneTagPerLine(const QString& text)
{
    // Needs nothing but white space between the two brackets. "<A> x </A>" therefore stays as it
    // is, while "<A>  </A>" gets a line feed as its content.
    static const QRegularExpression kBetweenTags(">\\s+<");
    static const QRegularExpression kBeforeFirst("^\\s+<");
    QString result = text;
    result.replace(kBetweenTags, ">\n<");
    result.replace(kBeforeFirst, "<");
    return result;
}

// Mirrors the bext chunk of the map into the iXML text, creating the text when there is none.
// Without bext content the iXML chunk stays untouched. Must run after UpdateBext to see the new
// values.
void UpdateIxml(TChunkMap& map)
{
    const QByteArray bext = MapPayload(map, "bext");
    if (bext.isEmpty())
        return;
    const QByteArray stored = MapPayload(map, "iXML");
    QString text = QString::fromUtf8(FixedTextToByteArray(stored.constData(), int(stored.size())));
    const QByteArray fixed = BextFixedPart(bext);
    const QString history = QString::fromUtf8(GetBextCodingHistory(bext));
    if (text.isEmpty()) {
        text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BWFXML>\n\t<IXML_VERSION>1.52</IXML_VERSION>\n</BWFXML>";
    } else {
        // Only the enclosing tags go here, as the lines below bring their own pair. The elements
        // between them stay in the text, which is passed to ReplaceXmlElementLine along with each
        // new value.
        text.remove("<BEXT>", Qt::CaseInsensitive);
        text.remove("</BEXT>", Qt::CaseInsensitive);
    }
    const QByteArray umid = fixed.mid(kBextUmid, 64);
    // A block of zeros means that no UMID is set; the empty text then suppresses both FILE_UID and
    // BWF_UMID.
    const QString umidText = IsZeroBlock(umid.constData(), umid.size()) ? QString() : QString::fromLatin1(umid.toHex());

    QStringList lines;
    // An identifier already in the text is kept. The line is added ahead of "<BEXT>" and so stands
    // outside that element.
    if (!umidText.isEmpty() && !text.contains("<FILE_UID>", Qt::CaseInsensitive))
        ReplaceXmlElementLine(lines, "FILE_UID", umidText, text);
    lines << "<BEXT>";
    ReplaceXmlElementLine(lines, "BWF_DESCRIPTION", FixedText(fixed, kBextDescription), text);
    ReplaceXmlElementLine(lines, "BWF_ORIGINATOR", FixedText(fixed, kBextOriginator), text);
    ReplaceXmlElementLine(lines, "BWF_ORIGINATOR_REFERENCE", FixedText(fixed, kBextOriginatorReference), text);
    ReplaceXmlElementLine(lines, "BWF_ORIGINATION_DATE", FixedText(fixed, kBextOriginationDate), text);
    ReplaceXmlElementLine(lines, "BWF_ORIGINATION_TIME", FixedText(fixed, kBextOriginationTime), text);
    ReplaceXmlElementLine(lines, "BWF_TIME_REFERENCE_LOW",
                          QString::number(ReadLittleEndian32(fixed.constData() + kBextTimeReferenceLow)), text);
    ReplaceXmlElementLine(lines, "BWF_TIME_REFERENCE_HIGH",
                          QString::number(ReadLittleEndian32(fixed.constData() + kBextTimeReferenceHigh)), text);
    // The cast takes the sign away again, so that a version above 32767 is not printed as a
    // negative number.
    ReplaceXmlElementLine(lines, "BWF_VERSION", QString::number(uint16_t(ReadInt16(fixed, kBextVersion))), text);
    if (!umidText.isEmpty())
        ReplaceXmlElementLine(lines, "BWF_UMID", umidText, text);
    ReplaceXmlElementLine(lines, "BWF_CODING_HISTORY", history, text);
    const struct {
        const char* name;
        int offset;
        EBextLoudnessKind kind;
    } loudness[] = {
        {"BWF_LOUDNESS_VALUE", kBextLoudnessValue, EBextLoudnessKind::Loudness},
        {"BWF_LOUDNESS_RANGE", kBextLoudnessRange, EBextLoudnessKind::LoudnessRange},
        {"BWF_MAX_MOMENTARY_LOUDNESS", kBextMaxMomentary, EBextLoudnessKind::Loudness},
        {"BWF_MAX_SHORT_TERM_LOUDNESS", kBextMaxShortTerm, EBextLoudnessKind::Loudness},
        {"BWF_MAX_TRUE_PEAK_LEVEL", kBextMaxTruePeak, EBextLoudnessKind::TruePeak},
    };
    for (const auto& row : loudness) {
        ReplaceXmlElementLine(
            lines, row.name,
            BextLoudnessText(fixed, ReadInt16(fixed, row.offset), row.kind, "", ELoudnessTextMode::BareNumber), text);
    }
    lines << "</BEXT>";
    // Tidied before the new lines go in; they are joined by line feeds already, and their values
    // are thus not touched by the patterns.
    text = OneTagPerLine(text);
    static const QRegularExpression kEnd("</BWFXML>", QRegularExpression::CaseInsensitiveOption);
    text.replace(kEnd, lines.join('\n') + "\n</BWFXML>");
    AddRiffChunkToMap(map, MakeRiffChunk(text.toUtf8(), "iXML"), {});
}

// Tells whether a marker name can serve as a cart timer. Three letters from the list may be
// followed by one digit, "s", "e" or a zero byte: "SEG", "INT1" and "AUDs" pass, "SEGx" and "seg"
// do not.
bool IsPostTimerName(const QByteArray& name)
{
    static const char* const kIds[] = {"SEG", "AUD", "INT", "OUT", "SEC", "TER", "MRK", "EOD"};
    if (name.size() == 4) {
        const char last = name[3];
        if (!(std::isdigit(uint8_t(last)) || last == 's' || last == 'e' || last == '\0'))
            return false;
    } else if (name.size() != 3) {
        return false;
    }
    return std::ranges::any_of(kIds, [&](const char* id) { return std::memcmp(name.constData(), id, 3) == 0; });
}

// Refreshes the level reference and timers of a cart chunk that the trailer list brought. Without
// one it does nothing, so a cart is never created here. The tag text behind the fixed part is
// carried over.
void UpdateCart(TChunkMap& map, const TRenderedFileMetaData& meta, const TSamplePattern& pattern,
                const TMetaDataProcessFlags& switches)
{
    const QByteArray payload = MapPayload(map, "cart");
    if (payload.isEmpty())
        return;
    QByteArray fixed = payload.size() >= kCartFixedSize ? payload.left(kCartFixedSize) : DefaultCartData();
    // The reference is the full scale of the samples: 32768 for 16-bit integers, 8388608 for
    // 24-bit integers and for float. Other depths keep the value that the chunk had.
    const bool isFloat = pattern.sampleFormat.format & kFloat;
    if (!isFloat && pattern.sampleFormat.size == 16)
        WriteLittleEndian32(fixed.data() + kCartLevelReference, 32768);
    else if (isFloat || pattern.sampleFormat.size == 24)
        WriteLittleEndian32(fixed.data() + kCartLevelReference, 8388608);
    if (switches.generateCartMarkers && meta.markers && !meta.markers->IsEmpty()) {
        int timer = 0;
        for (const TMarkerRef& marker : *meta.markers) {
            // There is room for eight timers of 8 bytes each, four for the name and four for the
            // position. Slots that no marker fills keep their old content.
            if (timer == 8)
                break;
            const QByteArray name = marker->Name().toUtf8();
            // The position must fit the unsigned 32-bit field. A skipped marker uses up no slot,
            // because the counter advances only when an entry is written.
            if (marker->Position() < 0 || marker->Position() > 0xFFFFFFFFLL || !IsPostTimerName(name))
                continue;
            char* entry = fixed.data() + kCartPostTimers + 8 * timer++;
            // Three-letter names get a space as the fourth character: "EOD" is stored as "EOD ".
            QByteArray usage = name.left(4);
            usage.append(QByteArray(4 - usage.size(), ' '));
            std::memcpy(entry, usage.constData(), 4);
            WriteLittleEndian32(entry + 4, uint32_t(marker->Position()));
        }
    }
    AddRiffChunkToMap(map, MakeRiffChunk(MakeCartChunkData(fixed, GetCartTagText(payload)), "cart"), {});
}

// The MD5 chunk holds the digest with its last byte first.
QByteArray Reversed(const QByteArray& bytes)
{
    QByteArray reversed(bytes.size(), '\0');
    std::reverse_copy(bytes.begin(), bytes.end(), reversed.begin());
    return reversed;
}

/// Turns a RIFF file whose header holds the placeholder into RF64, so that the chunks may follow beyond 2 GiB.
bool SwitchToRf64(char* header, const TFileName& fileName, int64_t newSize)
{
    // The placeholder behind "WAVE" is the room for the ds64 chunk; without it nothing could be
    // inserted without moving the audio. The header is changed only once the data chunk is found,
    // so after a false answer the caller can still use it.
    if (std::memcmp(header + 12, "JUNK", 4) != 0)
        return false;
    TFile file(fileName, kFileRead);
    // The data chunk directly follows the format chunk in what we write; find it by walking the header.
    int64_t position = 12;
    QByteArray chunkHeader(8, '\0');
    for (int step = 0; step < 64; ++step) {
        file.Seek(position);
        if (file.ReadSome(chunkHeader.data(), 8, false) < 8)
            return false;
        const uint32_t size = ReadLittleEndian32(chunkHeader.constData() + 4);
        if (chunkHeader.startsWith("data")) {
            std::memcpy(header, "RF64", 4);
            WriteLittleEndian32(header + 4, 0xFFFFFFFF);
            std::memcpy(header + 12, "ds64", 4);
            auto put64 = [&](int offset, uint64_t value) {
                WriteLittleEndian32(header + offset, uint32_t(value));
                WriteLittleEndian32(header + offset + 4, uint32_t(value >> 32));
            };
            // Offsets from the file start: the RIFF size at 20, the data size at 28 and the sample
            // count at 36, each with its low half first. AppendMetaDataChunks sets the first one
            // again after appending.
            put64(20, uint64_t(newSize - 8));
            put64(28, size);
            put64(36, 0);
            return true;
        }
        position += 8 + size + (size & 1);
    }
    return false;
}

/// Fills the replay-gain placeholders of the ID3 chunk that the header of a written file carries, in place.
void PatchReplayGainInHeader(const TFileName& fileName, const std::array<float, 6>& loudness)
{
    TFile file(fileName, kFileReadWrite);
    const int64_t fileSize = file.GetSize();
    int64_t position = 12;
    QByteArray chunkHeader(8, '\0');
    // Starts behind the 12-byte file head and visits at most 64 chunks, so damaged sizes cannot
    // keep the walk going for long.
    for (int step = 0; step < 64 && position + 8 <= fileSize; ++step) {
        file.Seek(position);
        if (file.ReadSome(chunkHeader.data(), 8, false) < 8 || chunkHeader.startsWith("data"))
            return;
        const uint32_t size = ReadLittleEndian32(chunkHeader.constData() + 4);
        // Both limits are checked before memory of the claimed size is requested.
        if (chunkHeader.startsWith("id3 ") && size <= uint32_t(kMaxId3ChunkBytes) &&
            position + 8 + int64_t(size) <= fileSize) {
            QByteArray tag(int(size), '\0');
            if (file.ReadSome(tag.data(), size, false) < int64_t(size))
                return;
            const QByteArray before = tag;
            FillReplayGainInId3(tag, loudness);
            // A tag without placeholders comes back unchanged, and the file is then not written at
            // all.
            if (tag == before)
                return;
            file.Seek(position + 8);
            file.Write(tag.constData(), tag.size());
            if (!file.Close())
                TException::Throw(QCoreApplication::translate("Wave", "The replay gain could not be written."), 0);
            return;
        }
        // Chunks start at even offsets: a size of 5 moves on by 8 + 5 + 1 = 14.
        position += 8 + int64_t(size) + (size & 1);
    }
}

} // namespace

// One value is enough. The exact comparison works because the marker is a constant that is
// assigned, never calculated.
bool TRenderedFileMetaData::IsLoudnessMeasured() const
{
    return std::ranges::any_of(loudness, [](float value) { return value != kNotMeasured; });
}

void AppendMetaDataChunks(const TFileName& fileName, const TRenderedFileMetaData& meta, const TSamplePattern& pattern,
                          TMetaDataProcessFlags switches)
{
    TChunkMap map;
    for (const TRiffSubChunk& chunk : meta.chunks.chunks) {
        const QByteArray bytes = RiffSubChunkToBytes(chunk);
        // Processing switches stored with the metadata replace those of the caller. The chunk
        // itself is not written, and as the whole list is read before the updates start, its place
        // in the list does not matter.
        if (chunk.id == MakeFourCc("$mp$"))
            switches = ReadMetaDataProcessChunk(bytes);
        else if (chunk.id == MakeFourCc("id3 ") || chunk.id == MakeFourCc("id31"))
            continue;
        else if (chunk.id == MakeFourCc("MD5 ") && !meta.md5.isEmpty())
            continue;
        else
            AddRiffChunkToMap(map, bytes, {});
    }
    UpdateBext(map, meta, switches);
    if (switches.insertBwfInIxml)
        UpdateIxml(map);
    if (meta.sampleLoop)
        AddRiffChunksToMap(map, MakeSamplerChunks(meta.sampleLoop.get(), pattern.sampleRate), "SampleLoop");
    if (meta.markers) {
        if (gWavePreferences.writeRiffMarkers)
            AddRiffChunksToMap(map, BuildRiffMarkerChunks(*meta.markers), "Markers");
        if (gWavePreferences.writeBwfMarkers)
            AddRiffChunksToMap(map, BuildBwfMarkerChunk(*meta.markers), "BwfMarkers");
    }
    UpdateCart(map, meta, pattern, switches);
    if (!meta.md5.isEmpty())
        AddRiffChunkToMap(map, MakeRiffChunk(Reversed(meta.md5), "MD5 "), {});
    // Comes before the test for an empty map, since the tag needs its values even if nothing is
    // appended. It also comes before the header is read below, so that writing the header back
    // cannot undo the patch.
    if (switches.id3ReplayGain && meta.IsLoudnessMeasured())
        PatchReplayGainInHeader(fileName, meta.loudness);
    if (map.empty())
        return;

    TFile file(fileName, kFileReadWrite);
    char header[kHeaderBytes];
    file.Seek(0);
    if (file.ReadSome(header, kHeaderBytes, true) < kHeaderBytes)
        return;
    QByteArray chunks;
    for (const auto& [key, bytes] : map)
        chunks.append(bytes);
    const int64_t size = file.GetSize();
    bool isRf64 = std::memcmp(header + 12, "ds64", 4) == 0;
    // RF64 has 64-bit sizes and takes the chunks at once, as does a RIFF file that stays below 2
    // GiB.
    bool append = isRf64 || size + chunks.size() < kRiffLimit;
    if (!append && SwitchToRf64(header, fileName, size + chunks.size()))
        append = isRf64 = true;
    // A file without the placeholder may still grow as plain RIFF while its length fits 32 bits: 3
    // GiB is appended to, 5 GiB is not.
    if (!append && size + chunks.size() <= 0xFFFFFFFFLL)
        append = true;
    if (append) {
        file.Seek(0, ESeekOrigin::End);
        file.Write(chunks.constData(), chunks.size());
    } else {
        TException::ThrowUnless(true, QCoreApplication::translate("Wave", "The metadata could not be stored: the file "
                                                                          "would become larger than 4 Gigabytes."));
    }
    // Asked again after the writing, so that the header tells the real length. The size fields
    // leave out the first 8 bytes of the file.
    const int64_t newSize = file.GetSize();
    // In RF64 the size lives in the ds64 chunk as two 32-bit halves, and the 32-bit field at
    // offset 4 is left alone.
    if (isRf64) {
        WriteLittleEndian32(header + 20, uint32_t(newSize - 8));
        WriteLittleEndian32(header + 24, uint32_t(uint64_t(newSize - 8) >> 32));
    } else {
        WriteLittleEndian32(header + 4, uint32_t(newSize - 8));
    }
    file.Seek(0);
    file.Write(header, kHeaderBytes);
    if (!file.Close())
        TException::Throw(QCoreApplication::translate("Wave", "The program was unable to write properly to this "
                                                              "drive/partition. If this problem persists, please "
                                                              "check the integrity of the disk, it might be damaged."),
                          0);
}
