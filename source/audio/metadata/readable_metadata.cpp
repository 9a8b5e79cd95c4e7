/*
 * Walks through the metadata chunks of a file in a fixed order and renders each as HTML or as
 * variables. One writer carries the target and the mode through the Describe functions, which find
 * their chunk, return early if it is missing and hand over their values. The ID3 chunks come last
 * and bypass the writer, but they get the same text and table. Chunks with a fixed layout are
 * replaced by a default block when they are too short, so that reads at fixed offsets stay in
 * range.
 */
#include "audio/metadata/readable_metadata.h"

#include "audio/formats/riff/bwf_fields.h"
#include "audio/formats/riff/chunk_lookups.h"
#include "audio/formats/riff/ixml_reader.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/metadata/id3_metadata_text.h"
#include "audio/metadata/riff_info_keys.h"
#include "audio/values/loudness_texts.h"
#include "base/texts/time_texts.h"
#include "qtx/tool/html/html_text.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("MetaData", text);
}

// Decodes only the bytes before the first zero, so padding after a text does not show.
QString Utf8UpToZero(const QByteArray& bytes)
{
    return QString::fromUtf8(FixedTextToByteArray(bytes.constData(), int(bytes.size())));
}

/// Appends to the description or stores the variables, as the mode asks.
class TItemWriter {
public:
    TItemWriter(QString& text, TMetaDataVariables* items) : m_text(text), m_items(items)
    {
        // The colour is read from the theme only for a description; when variables are filled it
        // stays empty and unused.
        if (!items)
            m_color = MetaDataLabelColorName();
    }

    bool Describing() const { return !m_items; }
    void Heading(const QString& name)
    {
        if (Describing())
            m_text += MakeBoldHtml(name, true) + "<br>";
    }
    void Item(const QString& label, const QString& value, const char* prefix, const char* name)
    {
        AddMetaDataLine(m_text, label, value, m_color, MakeMetaDataVariableKey(prefix, name), m_items);
    }
    /// Stored even when empty.
    void Variable(const char* prefix, const char* name, const QString& value)
    {
        // Uses the table without a check, so call it only when Describing() is false. Going round
        // AddMetaDataLine is what keeps empty values.
        m_items->insert(MakeMetaDataVariableKey(prefix, name), value);
    }
    // For descriptions only, as it writes to the text in either mode. The trimming works on the
    // end of the whole text, not just on this value.
    void TextBlock(const QString& value)
    {
        m_text += EscapeHtml(value, true);
        TrimTrailingHtmlSpace(m_text);
        m_text += "<br>";
    }
    // Takes finished HTML without escaping it, and like TextBlock does not look at the mode.
    void Raw(const QString& html) { m_text += html; }

private:
    // Refers to the caller's string, which must outlive the writer; others may append to it
    // between calls.
    QString& m_text;
    TMetaDataVariables* m_items;
    QString m_color;
};

int16_t Read16(const QByteArray& bytes, int offset)
{
    // Little-endian and signed: the bytes 04 F7 give 0xF704, which is -2300. The casts keep a low
    // byte above 0x7F from spreading its sign over the high byte. Both bytes must lie within the
    // array.
    return int16_t(uint8_t(bytes[offset]) | uint8_t(bytes[offset + 1]) << 8);
}

void DescribeInfo(const QByteArray& chunks, TItemWriter& writer)
{
    const QByteArray payload = FindRiffChunk(chunks, "LIST", "INFO");
    if (payload.isEmpty())
        return;
    writer.Heading("INFO");
    TInfoMap map;
    ParseInfoListData(payload, map);
    std::vector<QByteArray> ids;
    for (const auto& entry : map)
        ids.push_back(entry.first);
    // Sorts by the editor's key order. An id that the index does not hold counts as position 0,
    // and ids of equal position keep the order of the map.
    std::ranges::stable_sort(ids, {}, [](const QByteArray& id) { return GetRiffInfoKeyIndex().value(id, 0); });
    for (const QByteArray& id : ids) {
        writer.Item(GetRiffInfoTitle(id), Utf8UpToZero(map.at(id)), "Riff_Info_", id.constData());
    }
}

void DescribeBext(const QByteArray& chunks, int sampleRate, TItemWriter& writer)
{
    const QByteArray payload = FindRiffChunk(chunks, "bext");
    if (payload.isEmpty())
        return;
    // A chunk shorter than the fixed part is not read in pieces; a new default part stands in for
    // all its fields.
    const QByteArray bext = payload.size() >= kBextFixedSize ? payload.left(kBextFixedSize) : NewBextFixedPart();
    writer.Heading("BWF");
    auto text = [&](const TFixedField& field) {
        return FixedTextToString(bext.constData() + field.offset, field.width);
    };
    writer.Item(Tr("Description"), text(kBextDescription), "Bwf_", "Description");
    writer.Item(Tr("Originator"), text(kBextOriginator), "Bwf_", "Originator");
    writer.Item(Tr("Originator reference (USID)"), text(kBextOriginatorReference), "Bwf_", "USID");
    const QByteArray umid = bext.mid(kBextUmid, 64);
    // An unset identifier is all zeros and would otherwise show as 128 zero digits.
    if (!IsZeroBlock(umid.constData(), umid.size()))
        writer.Item("UMID", QString::fromLatin1(umid.toHex()), "Bwf_", "UMID");
    const QString date = text(kBextOriginationDate);
    const QString time = text(kBextOriginationTime);
    // The check is needed because the two joining blanks alone make the value non-empty, and a
    // line without date and time would appear.
    if (!date.isEmpty() || !time.isEmpty())
        writer.Item(Tr("Origination Date / Time"), date + "  " + time, "Bwf_", "DateTime");
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. A
    // high half of 1 and a low half of 0 give 4294967296.
    const uint64_t reference = ReadLittleEndian32(bext.constData() + kBextTimeReferenceLow) |
                               uint64_t(ReadLittleEndian32(bext.constData() + kBextTimeReferenceHigh)) << 32;
    TTimeContext context;
    // Without a usable rate the reference is shown as if at 44100 samples per second.
    context.sampleRate = sampleRate > 0 ? sampleRate : 44100;
    writer.Item(Tr("Time Reference"), TimeToQString(0x3C5, context, 0, double(reference)), "Bwf_", "TimeRef");
    // The history follows the fixed part, so it is read from the whole payload and not from the
    // cut copy.
    writer.Item(Tr("Coding History"), Utf8UpToZero(GetBextCodingHistory(payload)), "Bwf_", "CodingHistory");
    const struct {
        const char* label;
        const char* name;
        int offset;
        EBextLoudnessKind kind;
    } loudness[] = {
        {"Loudness", "Loudness", kBextLoudnessValue, EBextLoudnessKind::Loudness},
        {"Loudness range", "LRA", kBextLoudnessRange, EBextLoudnessKind::LoudnessRange},
        {"Maximum short-term loudness", "MaxShortLoudness", kBextMaxShortTerm, EBextLoudnessKind::Loudness},
        {"Maximum momentary loudness", "MaxMomentLoudness", kBextMaxMomentary, EBextLoudnessKind::Loudness},
        {"Maximum true peak", "MaxTruePeak", kBextMaxTruePeak, EBextLoudnessKind::TruePeak},
    };
    // Each value is a 16-bit number at its offset in the fixed part, and its kind tells the
    // formatter how to present it.
    for (const auto& row : loudness) {
        writer.Item(Tr(row.label),
                    BextLoudnessText(bext, Read16(bext, row.offset), row.kind, "-", ELoudnessTextMode::WithReference),
                    "Bwf_", row.name);
    }
}

void DescribeXml(const QByteArray& chunks, TItemWriter& writer)
{
    if (const QByteArray ixml = FindRiffChunk(chunks, "iXML"); !ixml.isEmpty()) {
        writer.Heading("iXML");
        if (writer.Describing()) {
            writer.TextBlock(Utf8UpToZero(ixml));
        } else {
            // The empty name gives the key "@iXML@" for the whole document; the two below become
            // "@iXML_TrackName@" and "@iXML_TrackFunc@". All three are stored even if empty.
            writer.Variable("iXML", "", Utf8UpToZero(ixml));
            TIXmlReader reader;
            reader.Parse(ixml);
            writer.Variable("iXML", "_TrackName", reader.GetTrackNames());
            writer.Variable("iXML", "_TrackFunc", reader.GetTrackFunctions());
        }
    }
    // Chunk ids are told apart by case, so both spellings are tried; "axml" wins if both exist.
    QByteArray axml = FindRiffChunk(chunks, "axml");
    if (axml.isEmpty())
        axml = FindRiffChunk(chunks, "aXML");
    if (!axml.isEmpty()) {
        writer.Heading("aXML");
        if (writer.Describing())
            writer.TextBlock(Utf8UpToZero(axml));
        else
            writer.Variable("aXML", "", Utf8UpToZero(axml));
    }
}

void DescribeCart(const QByteArray& chunks, TItemWriter& writer)
{
    const QByteArray payload = FindRiffChunk(chunks, "cart");
    if (payload.isEmpty())
        return;
    // As with bext, a short chunk is replaced by the default as a whole.
    const QByteArray cart = payload.size() >= kCartFixedSize ? payload.left(kCartFixedSize) : DefaultCartData();
    // A copy in which the fields that may be filled without any user entry are zeroed: the first
    // four bytes, the level reference and the start and end times. If nothing else is set, the
    // cart counts as empty and gets no heading. Each replacement has the width of its field, so
    // later offsets stay right.
    QByteArray rest = cart;
    for (const TFixedField& field : {TFixedField{0, 4}, TFixedField{kCartLevelReference, 4}, kCartStartDate,
                                     kCartStartTime, kCartEndDate, kCartEndTime})
        rest.replace(field.offset, field.width, QByteArray(field.width, '\0'));
    if (IsZeroBlock(rest.constData(), rest.size()))
        return;
    writer.Heading("CART");
    // Literal offsets count from the start of the chunk's data. The first seven texts lie back to
    // back, from 4 to 4 + 7 * 64 = 452.
    const struct {
        const char* label;
        const char* name;
        TFixedField field;
    } items[] = {
        {"Title", "Title", {4, 64}},
        {"Artist", "Artist", {68, 64}},
        {"Cut ID", "CutId", {132, 64}},
        {"Client ID", "ClientId", {196, 64}},
        {"Category", "Category", {260, 64}},
        {"Classification", "Classification", {324, 64}},
        {"Out cue", "OutCue", {388, 64}},
        {"Start date", "StartDate", kCartStartDate},
        {"Start time", "StartTime", kCartStartTime},
        {"End date", "EndDate", kCartEndDate},
        {"End time", "EndTime", kCartEndTime},
        {"Application ID", "AppId", {488, 64}},
        {"Application version", "AppVer", {552, 64}},
        {"Free text", "FreeText", {616, 64}},
        {"URL", "URL", {1024, 1024}},
    };
    for (const auto& item : items)
        writer.Item(Tr(item.label), FixedTextToString(cart.constData() + item.field.offset, item.field.width), "Cart_",
                    item.name);
    // The tag text lies behind the fixed part, hence the payload and not the cut copy.
    if (const QByteArray tags = GetCartTagText(payload); !tags.isEmpty())
        writer.Item(Tr("Comment"), Utf8UpToZero(tags), "Cart_", "Comment");
}

void DescribeMd5(const QByteArray& chunks, TItemWriter& writer)
{
    const QByteArray payload = FindRiffChunk(chunks, "MD5 ");
    if (payload.isEmpty())
        return;
    QByteArray reversed(payload.size(), '\0');
    // The digits are shown in reverse byte order: stored bytes 01 02 03 read as "030201".
    std::reverse_copy(payload.begin(), payload.end(), reversed.begin());
    const QString digits = QString::fromLatin1(reversed.toHex());
    if (writer.Describing()) {
        writer.Heading("MD5");
        writer.Raw(digits + "<br>");
    } else {
        // Prefix and name join to "@Extra_MD5@", the variable that GetExtraVariables offers.
        writer.Variable("Extra_", "MD5", digits);
    }
}

} // namespace

bool GetReadableMetaData(const QByteArray& chunks, int sampleRate, QString& text, QPixmap* picture,
                         TMetaDataVariables* items)
{
    if (chunks.isEmpty())
        return false;
    TItemWriter writer(text, items);
    // The order of these calls is the order of the sections in the description.
    DescribeInfo(chunks, writer);
    DescribeBext(chunks, sampleRate, writer);
    DescribeXml(chunks, writer);
    DescribeCart(chunks, writer);
    DescribeMd5(chunks, writer);
    Id3v1ToMetaText(FindRiffChunk(chunks, kId3v1ChunkId), text, items);
    Id3v2ToMetaText(GetId3ChunkData(chunks), text, picture, items);
    // Text that was there before the call counts as well. The writer adds no text when variables
    // are filled, so the result does not tell whether any were stored.
    return !text.isEmpty();
}
