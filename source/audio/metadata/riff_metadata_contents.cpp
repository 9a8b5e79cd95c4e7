/*
 * Turns the metadata chunks of a RIFF file into editor fields and back into chunks. ReadMetaData
 * pulls the chunks out of m_buffer into members, Fields converts these to display values, and
 * BuildMetaData encodes edited fields into a new chunk block, updating members and m_switches on
 * the way. Values as loaded are kept beside the current ones, so unchanged dates and untouched
 * iXML or ID3 data go back in their original form. ReadMetaData has to run before the others,
 * which the constructor ensures. The free functions at the end handle ID3 rows, pictures, USIDs
 * and UMIDs.
 */
#include "audio/metadata/riff_metadata_contents.h"

#include "audio/formats/id3/id3_frame_bodies.h"
#include "audio/formats/id3/id3_frame_text.h"
#include "audio/formats/id3/id3_mp4_atoms.h"
#include "audio/formats/riff/bwf_fields.h"
#include "audio/formats/riff/chunk_lookups.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/metadata/riff_info_keys.h"
#include "audio/values/loudness_texts.h"
#include "base/math/random_seed.h"
#include "base/streams/tagged_stream.h"
#include "base/strings/qstring_parsing.h"
#include "base/strings/qstring_tools.h"

#include <QFileInfo>
#include <QPixmap>
#include <QRegularExpression>

#include <algorithm>
#include <random>

namespace {

constexpr int kId3v1Size = 128;
// Genre byte for "none"; BuildId3 also falls back to it for a number outside 0 to 255.
constexpr uint8_t kNoGenre = 255;

// One text of the 128-byte record: where it lies, in bytes, and which control value it fills.
// Reading and writing both walk the same table, so the two directions cannot drift apart.
struct TId3v1Field {
    int offset;
    int width;
    QString TRiffMetaDataFields::*member;
};
// Together with the 3-byte "TAG" and the genre byte the fields cover the record without gaps: 3 to
// 32, 33 to 62, 63 to 92, the year at 93 to 96, then the comment at 97 to 126.
constexpr TId3v1Field kId3v1Fields[] = {
    {3, 30, &TRiffMetaDataFields::id3Title},  {33, 30, &TRiffMetaDataFields::id3Artist},
    {63, 30, &TRiffMetaDataFields::id3Album}, {97, 30, &TRiffMetaDataFields::id3Comment},
    {93, 4, &TRiffMetaDataFields::id3Year},
};
constexpr int kId3v1Genre = 127;

/// The cart texts that the editor shows, with the control each one fills.
struct TCartText {
    TFixedField field;
    QString TRiffMetaDataFields::*member;
};
// Offsets count from the start of the cart payload. The gaps in the table, such as 452 to 487, are
// left out on purpose: dates, times, the level reference and the timers have their own code in
// FillCart and BuildCart.
constexpr TCartText kCartTexts[] = {
    {{4, 64}, &TRiffMetaDataFields::cartTitle},
    {{68, 64}, &TRiffMetaDataFields::cartArtist},
    {{132, 64}, &TRiffMetaDataFields::cartCutId},
    {{196, 64}, &TRiffMetaDataFields::cartClientId},
    {{260, 64}, &TRiffMetaDataFields::cartCategory},
    {{324, 64}, &TRiffMetaDataFields::cartClassification},
    {{388, 64}, &TRiffMetaDataFields::cartOutCue},
    {{488, 64}, &TRiffMetaDataFields::cartProducerId},
    {{552, 64}, &TRiffMetaDataFields::cartProducerVersion},
    {{616, 64}, &TRiffMetaDataFields::cartUserText},
    {{1024, 1024}, &TRiffMetaDataFields::cartUrl},
};
constexpr int kCartPostTimerSize = 64;

// A 16-bit value in the fixed bext part; the kind is handed to BextLoudnessText for the display
// form.
struct TLoudnessField {
    int offset;
    EBextLoudnessKind kind;
    QString TRiffMetaDataFields::*member;
};
constexpr TLoudnessField kLoudnessFields[] = {
    {kBextLoudnessValue, EBextLoudnessKind::Loudness, &TRiffMetaDataFields::loudnessValue},
    {kBextLoudnessRange, EBextLoudnessKind::LoudnessRange, &TRiffMetaDataFields::loudnessRange},
    {kBextMaxShortTerm, EBextLoudnessKind::Loudness, &TRiffMetaDataFields::maxShortTermLoudness},
    {kBextMaxMomentary, EBextLoudnessKind::Loudness, &TRiffMetaDataFields::maxMomentaryLoudness},
    {kBextMaxTruePeak, EBextLoudnessKind::TruePeak, &TRiffMetaDataFields::maxTruePeakLevel},
};

/// The widths of the five parts of a USID.
constexpr int kUsidParts[] = {2, 3, 12, 6, 9};

QString FieldText(const QByteArray& block, const TFixedField& field)
{
    // No bounds check here: the block must reach offset + width, which is why callers pass it
    // through BextFixedPart or CartFixedPart first.
    return FixedTextToString(block.constData() + field.offset, field.width);
}

void WriteField(QByteArray& block, const TFixedField& field, const QString& text)
{
    // The width counts UTF-8 bytes, not characters, so a text with umlauts fills its field sooner
    // than its length suggests.
    WriteFixedText(block.data() + field.offset, field.width, text.toUtf8());
}

QString Utf8UpToZero(const QByteArray& bytes)
{
    return QString::fromUtf8(FixedTextToByteArray(bytes.constData(), int(bytes.size())));
}

QString Utf8UpToZero(const QString& text)
{
    // Anything behind the first zero character is dropped: "ab", zero, "cd" gives "ab". Without a
    // zero the text passes unchanged.
    const int zero = text.indexOf(QChar(0));
    return zero < 0 ? text : text.left(zero);
}

int16_t Read16(const QByteArray& bytes, int offset)
{
    // Low byte first. The uint8_t casts stop a byte above 127 from being sign-extended into the
    // other one; the final cast restores the sign, so bytes 18 FC give 0xFC18, which is -1000.
    return int16_t(uint8_t(bytes[offset]) | uint8_t(bytes[offset + 1]) << 8);
}

int64_t ReadTimeReference(const QByteArray& fixed)
{
    // The 64-bit value is stored as two 32-bit halves. The high half is widened before the shift,
    // since shifting a 32-bit value by 32 is undefined. Low 0 and high 1 give 4294967296.
    return int64_t(uint64_t(ReadLittleEndian32(fixed.constData() + kBextTimeReferenceLow)) |
                   uint64_t(ReadLittleEndian32(fixed.constData() + kBextTimeReferenceHigh)) << 32);
}

QByteArray BextFixedPart(const QByteArray& payload)
{
    // A missing or truncated chunk is replaced as a whole by a fresh block, so callers can read at
    // fixed offsets without checking the size.
    return payload.size() >= kBextFixedSize ? payload.left(kBextFixedSize) : NewBextFixedPart();
}

QByteArray CartFixedPart(const QByteArray& payload)
{
    return payload.size() >= kCartFixedSize ? payload.left(kCartFixedSize) : DefaultCartData();
}

/// A text cut and padded with "_" to its width.
QString PadUsidPart(const QString& part, int width)
{
    // left() is needed because leftJustified() does not shorten a longer text by default.
    return part.left(width).leftJustified(width, u'_');
}

/// Turns back the references that the editor writes for the user text of an iXML document, in one pass.
QString UnescapeUserText(const QString& text)
{
    static const QRegularExpression entities("&(amp|quot|lt|gt|apos|nbsp);");
    static const QHash<QString, QString> characters = {{"amp", "&"}, {"quot", "\""}, {"lt", "<"},
                                                       {"gt", ">"},  {"apos", "'"},  {"nbsp", QString(QChar(0x00A0))}};
    QString plain;
    int last = 0;
    // A single pass never looks at its own output again: "&amp;lt;" becomes "&lt;" and stays so,
    // where repeated replacing would go on to "<". References outside the list are copied as they
    // are.
    for (auto it = entities.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        plain += text.midRef(last, match.capturedStart() - last);
        plain += characters.value(match.captured(1));
        last = match.capturedEnd();
    }
    return plain + text.midRef(last);
}

// Frame for a document that has user text but nothing else. The closing BWFXML tag must stay in
// it, because BuildIxml inserts the user block in front of that tag.
const char* const kIxmlSkeleton[] = {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<BWFXML>",
                                     "\t<IXML_VERSION>1.52</IXML_VERSION>", "</BWFXML>"};

} // namespace

const QDateTime& NoOriginationDateTime()
{
    // Stands for "no date" between FillBwf, ClearAll and BuildBwf. The test is plain equality, so
    // exactly this date and time counts as unset.
    static const QDateTime unset = QDateTime::fromString(QStringLiteral("2000-01-01T00:00:00"), Qt::ISODate);
    return unset;
}

// With id3Only the low eight bits of the section mask are cleared, so 0x1FF becomes 0x100. The
// buffer as passed in is also kept in m_initialBuffer, before anything is read or replaced.
TRiffMetaDataContents::TRiffMetaDataContents(QByteArray& buffer, TMetaDataProcessFlags& switches, int sectionMask,
                                             bool id3Only)
    : m_buffer(buffer), m_switches(switches), m_sections(id3Only ? sectionMask & ~0xFF : sectionMask),
      m_id3Only(id3Only), m_initialBuffer(buffer)
{
    ReadMetaData();
}

void TRiffMetaDataContents::ReadMetaData()
{
    // Without this chunk, or with an empty one, the switches keep the values the caller passed in.
    if (const QByteArray process = FindRiffChunk(m_buffer, kMetaDataProcessChunkId); !process.isEmpty())
        m_switches.FromByteArray(process, TMetaDataProcessFlags::kRootName, ETaggedEncoding::Binary);
    const QByteArray info = FindRiffChunk(m_buffer, "LIST", "INFO");
    m_bext = FindRiffChunk(m_buffer, "bext");
    m_md5 = FindRiffChunk(m_buffer, "MD5 ");
    m_cart = FindRiffChunk(m_buffer, "cart");
    // The m_loaded values are a snapshot of the file. The Build methods change m_bext and m_cart,
    // but compare with this snapshot to tell what the user changed, so only a new read may refresh
    // it.
    m_loadedCartFixed = CartFixedPart(m_cart);
    m_loadedCartStartDate = ParseDateText(FieldText(m_loadedCartFixed, kCartStartDate));
    m_loadedCartEndDate = ParseDateText(FieldText(m_loadedCartFixed, kCartEndDate));
    m_loadedBextFixed = BextFixedPart(m_bext);
    m_loadedOriginationDate = ParseDateText(FieldText(m_loadedBextFixed, kBextOriginationDate));
    m_loadedOriginationTime = ParseTimeText(FieldText(m_loadedBextFixed, kBextOriginationTime));
    m_ixml = FindRiffChunk(m_buffer, "iXML");
    // Needs m_ixml from the line before.
    SplitIxml();
    m_axml = FindRiffChunk(m_buffer, "axml");
    // Two spellings of the chunk id are accepted when reading; BuildMetaData writes the lower-case
    // one.
    if (m_axml.isEmpty())
        m_axml = FindRiffChunk(m_buffer, "aXML");
    ParseInfoListData(info, m_info);
    m_id3v1 = FindRiffChunk(m_buffer, kId3v1ChunkId);
    m_id3v2 = GetId3ChunkData(m_buffer);
    m_id3Tag = TId3v2Tag(m_id3v2);
}

void TRiffMetaDataContents::SplitIxml()
{
    QString rest = Utf8UpToZero(m_ixml);
    // Inverted greediness makes ".*" stop at the first closing tag, so two USER blocks are found
    // separately instead of as one long match. The dot must match line breaks too, as user text
    // may span lines.
    static const QRegularExpression user("<USER>(.*)</USER>", QRegularExpression::CaseInsensitiveOption |
                                                                  QRegularExpression::InvertedGreedinessOption |
                                                                  QRegularExpression::DotMatchesEverythingOption);
    QString userText;
    QStringList matches;
    for (auto it = user.globalMatch(rest); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Several blocks are joined by a line break: "<USER>a</USER><USER>b &amp; c</USER>" gives
        // "a", a line break, then "b & c".
        if (!userText.isEmpty())
            userText += u'\n';
        userText += UnescapeUserText(match.captured(1));
        matches.append(match.captured(0));
    }
    // The removal works on the exact text found, including its tags, so identical blocks already
    // disappear with the first pass.
    for (const QString& match : matches)
        rest.remove(match, Qt::CaseSensitive);
    // BuildIxml puts a line break on either side of the user text; trimming them here keeps them
    // from piling up with every save and load.
    TrimQString(userText, "\r\n");
    NormalizeLineBreaks(rest);
    // Both parts also serve as the reference with which BuildIxml detects an edit.
    m_ixmlUserText = userText;
    m_ixmlRest = rest;
}

TRiffMetaDataFields TRiffMetaDataContents::Fields() const
{
    TRiffMetaDataFields fields;
    fields.switches = m_switches;
    // Each key of the table gets an entry, empty where the file has none, so the editor can rely
    // on it being there.
    for (const QByteArray& key : GetRiffInfoKeys()) {
        const auto it = m_info.find(key);
        fields.info[key] = it == m_info.end() ? QString() : Utf8UpToZero(it->second);
    }
    FillBwf(fields);
    fields.ixmlUserText = m_ixmlUserText;
    fields.ixmlRest = m_ixmlRest;
    fields.axml = Utf8UpToZero(m_axml);
    if (!m_md5.isEmpty()) {
        // The checksum is shown with its last stored byte first: stored bytes 01 02 ... FF read as
        // "ff...0201".
        QByteArray reversed = m_md5;
        std::reverse(reversed.begin(), reversed.end());
        fields.storedMd5 = QString::fromLatin1(reversed.toHex());
    }
    FillCart(fields);
    FillId3(fields);
    return fields;
}

void TRiffMetaDataContents::FillBwf(TRiffMetaDataFields& fields) const
{
    // Reads m_bext and not the loaded snapshot, so the fields also reflect a chunk that BuildBwf
    // has made since.
    const QByteArray fixed = BextFixedPart(m_bext);
    fields.codingHistory = QString::fromUtf8(GetBextCodingHistory(m_bext));
    fields.description = FieldText(fixed, kBextDescription);
    fields.originator = FieldText(fixed, kBextOriginator);
    const QString reference = FieldText(fixed, kBextOriginatorReference);
    // A reference that passes as a USID is shown in five parts joined by hyphens, any other one as
    // it stands. BuildBwf joins the parts again without hyphens.
    fields.usidFormat = LooksLikeUsid(reference);
    fields.originatorReference = fields.usidFormat ? SplitUsid(reference) : reference;
    fields.umid = UmidText(fixed.mid(kBextUmid, 64));
    fields.timeReference = ReadTimeReference(fixed);
    const QDate date = ParseDateText(FieldText(fixed, kBextOriginationDate));
    const QTime time = ParseTimeText(FieldText(fixed, kBextOriginationTime));
    // Date and time count only as a pair: if either fails to parse, the field shows as unset.
    fields.originationDateTime = date.isValid() && time.isValid() ? QDateTime(date, time) : NoOriginationDateTime();
    for (const TLoudnessField& row : kLoudnessFields) {
        fields.*row.member =
            BextLoudnessText(fixed, Read16(fixed, row.offset), row.kind, "-", ELoudnessTextMode::WithUnit);
    }
}

void TRiffMetaDataContents::FillCart(TRiffMetaDataFields& fields) const
{
    const QByteArray fixed = CartFixedPart(m_cart);
    for (const TCartText& row : kCartTexts)
        fields.*row.member = FieldText(fixed, row.field);
    // Blank dates and times are shown as the widest range, from 1900-01-01 00:00:00 to 2999-12-31
    // 23:59:59, rather than as invalid values.
    auto textOr = [&](const TFixedField& field, const char* empty) {
        const QString text = FieldText(fixed, field);
        return text.isEmpty() ? QString::fromLatin1(empty) : text;
    };
    fields.cartStartDate = ParseDateText(textOr(kCartStartDate, "1900-01-01"));
    fields.cartStartTime = ParseTimeText(textOr(kCartStartTime, "00:00:00"));
    fields.cartEndDate = ParseDateText(textOr(kCartEndDate, "2999-12-31"));
    fields.cartEndTime = ParseTimeText(textOr(kCartEndTime, "23:59:59"));
    fields.levelReference = QString::number(ReadLittleEndian32(fixed.constData() + kCartLevelReference));
    fields.cartTags = QString::fromUtf8(GetCartTagText(m_cart));
}

void TRiffMetaDataContents::FillId3(TRiffMetaDataFields& fields) const
{
    QByteArray record = m_id3v1.left(kId3v1Size);
    // A missing or short record is replaced by an empty one with genre 255. Zero alone would not
    // do for the genre, as 0 is a genre number of its own.
    if (record.size() < kId3v1Size) {
        record = QByteArray("TAG").append(QByteArray(kId3v1Size - 3, '\0'));
        record[kId3v1Genre] = char(kNoGenre);
    }
    for (const TId3v1Field& row : kId3v1Fields)
        fields.*row.member = TrimmedFixedTextToString(record.constData() + row.offset, row.width);
    // The cast keeps genres from 128 upwards positive where char is signed.
    fields.id3Genre = uint8_t(record[kId3v1Genre]);
    // A multi-map lists the values of one key newest first: the first frame of the tag comes last.
    const auto text = [this](const char* id) {
        const QList<QByteArray> bodies = m_id3Tag.CommentFrames.values(id);
        return bodies.isEmpty() ? QString() : Id3FrameText(id, bodies.last());
    };
    fields.lyrics = text("USLT");
    fields.id3v2Comment = text("COMM");
}

QByteArray TRiffMetaDataContents::BuildMetaData(const TRiffMetaDataFields& fields)
{
    // Starts from nothing, so only the selected sections get into the result; m_buffer is left as
    // it is.
    QByteArray result;
    if (HasSection(kMetaDataInfo))
        BuildInfo(fields, result);
    if (HasSection(kMetaDataBwf))
        BuildBwf(fields, result);
    if (HasSection(kMetaDataExtra)) {
        // The checksum bytes pass through unchanged; only the switch comes from the fields.
        m_switches.generateMd5 = fields.switches.generateMd5;
        SetRiffChunk(m_md5, result, "MD5 ");
    }
    if (HasSection(kMetaDataIxml)) {
        m_switches.insertBwfInIxml = fields.switches.insertBwfInIxml;
        SetRiffChunk(BuildIxml(fields), result, "iXML");
    }
    if (HasSection(kMetaDataAxml))
        SetRiffChunk(fields.axml.trimmed().toUtf8(), result, "axml");
    if (HasSection(kMetaDataCart))
        BuildCart(fields, result);
    if (HasSection(kMetaDataId3))
        BuildId3(fields, result);
    // This must stay behind the sections, because they copy their switches from the fields into
    // m_switches. Switches that all have their defaults need no chunk content, so an empty payload
    // is passed.
    const bool defaults = m_switches == TMetaDataProcessFlags();
    SetRiffChunk(defaults ? QByteArray()
                          : m_switches.ToByteArray(TMetaDataProcessFlags::kRootName, ETaggedEncoding::Binary),
                 result, kMetaDataProcessChunkId);
    return result;
}

void TRiffMetaDataContents::BuildInfo(const TRiffMetaDataFields& fields, QByteArray& result) const
{
    // Only keys of the table are written, and a key without an entry in the fields is skipped.
    TInfoMap map;
    for (const QByteArray& key : GetRiffInfoKeys()) {
        const auto it = fields.info.find(key);
        if (it != fields.info.end())
            map[key] = it->second.toUtf8();
    }
    SetRiffChunk(MakeInfoListData(map), result, "LIST", "INFO");
}

void TRiffMetaDataContents::BuildBwf(const TRiffMetaDataFields& fields, QByteArray& result)
{
    // The block is built anew; whatever shall survive from the file has to be copied in explicitly
    // below.
    QByteArray fixed = NewBextFixedPart();
    WriteField(fixed, kBextDescription, fields.description);
    WriteField(fixed, kBextOriginator, fields.originator);
    WriteField(
        fixed, kBextOriginatorReference,
        BuildUsid(fields.usidFormat, fields.originatorReference, fields.originationDateTime.time(), false, false));
    // "content" decides at the end whether the chunk is kept at all. A text counts as filled when
    // its first byte is not zero. The date and time are not written yet, so they do not count
    // here.
    bool content = std::any_of(std::begin(kBextTextFields), std::end(kBextTextFields),
                               [&](const TFixedField& field) { return fixed[field.offset] != '\0'; });

    const QDateTime& when = fields.originationDateTime;
    const bool unset = when == NoOriginationDateTime() || !when.isValid();
    if (!unset) {
        // Date and time are judged separately. If only the time was changed from 10:20:30 to
        // 11:00:00, the stored date text goes back as it was spelled and the time is written as
        // "11:00:00". An unchanged date or time does not count as content.
        QString date = FieldText(m_loadedBextFixed, kBextOriginationDate);
        if (when.date() != m_loadedOriginationDate) {
            date = when.date().toString("yyyy-MM-dd");
            content = true;
        }
        QString time = FieldText(m_loadedBextFixed, kBextOriginationTime);
        if (when.time() != m_loadedOriginationTime) {
            time = when.time().toString("hh:mm:ss");
            content = true;
        }
        WriteField(fixed, kBextOriginationDate, date);
        WriteField(fixed, kBextOriginationTime, time);
    }

    // The reverse of ReadTimeReference: 4294967297 is stored as low 1 and high 1. Only a value
    // that differs from the loaded one counts as content.
    const uint64_t reference = uint64_t(fields.timeReference);
    WriteLittleEndian32(fixed.data() + kBextTimeReferenceLow, uint32_t(reference));
    WriteLittleEndian32(fixed.data() + kBextTimeReferenceHigh, uint32_t(reference >> 32));
    if (fields.timeReference != ReadTimeReference(m_loadedBextFixed))
        content = true;

    const QByteArray history = Utf8UpToZero(fields.codingHistory).toUtf8();
    if (!history.isEmpty())
        content = true;

    m_switches.autoCreateUmid = fields.switches.autoCreateUmid;
    m_switches.autoCreateUsid = fields.switches.autoCreateUsid;
    if (HasSection(kMetaDataLoudness)) {
        m_switches.computeLoudness = fields.switches.computeLoudness;
        // The texts are not parsed back. A filled range text only signals that values are shown;
        // the numbers themselves are copied from the previous chunk, so no precision is lost to
        // formatting. This has to happen before m_bext is replaced below.
        if (!fields.loudnessRange.isEmpty()) {
            const QByteArray loaded = BextFixedPart(m_bext);
            const bool stored = m_bext.size() >= kBextFixedSize;
            for (const TLoudnessField& row : kLoudnessFields) {
                // A chunk too short to hold the fields yields "not set" rather than made-up
                // values.
                const int16_t value = stored ? Read16(loaded, row.offset) : kBextValueNotSet;
                WriteLittleEndian16(fixed.data() + row.offset, uint16_t(value));
            }
            content = true;
        }
    }

    // Cutting to 64 bytes first keeps the padding count from going negative. A UMID of 64 hex
    // digits gives 32 bytes, followed by 32 zero bytes.
    QByteArray umid = QByteArray::fromHex(fields.umid.toLatin1()).left(64);
    umid.append(QByteArray(64 - umid.size(), '\0'));
    std::copy(umid.begin(), umid.end(), fixed.begin() + kBextUmid);
    const bool hasUmid = !IsZeroBlock(umid.constData(), umid.size());

    // The version says whether the loudness fields hold anything.
    bool loudness = fields.switches.computeLoudness;
    for (int offset :
         {kBextLoudnessValue, kBextLoudnessRange, kBextMaxTruePeak, kBextMaxMomentary, kBextMaxShortTerm}) {
        const int16_t value = Read16(fixed, offset);
        // Zero and "not set" both count as no value. One real value, or the switch that requests
        // the measurement, is enough for version 2.
        loudness = loudness || (value != 0 && value != kBextValueNotSet);
    }
    WriteLittleEndian16(fixed.data() + kBextVersion, loudness ? 2 : 1);
    // With version 1 the whole range is blanked, including "not set" marks. This relies on the
    // loudness value being the first and the short-term maximum the last of the adjacent 16-bit
    // fields.
    if (!loudness)
        std::fill(fixed.begin() + kBextLoudnessValue, fixed.begin() + kBextMaxShortTerm + 2, '\0');

    if (content || hasUmid) {
        // The current date and time are filled in only once it is clear that the chunk will be
        // written, so they cannot cause a chunk by themselves.
        if (unset) {
            const QDateTime now = QDateTime::currentDateTime();
            WriteField(fixed, kBextOriginationDate, now.toString("yyyy-MM-dd"));
            WriteField(fixed, kBextOriginationTime, now.toString("hh:mm:ss"));
        }
        m_bext = MakeBextChunkData(fixed, history);
    } else {
        m_bext.clear();
    }
    SetRiffChunk(m_bext, result, "bext");
}

QByteArray TRiffMetaDataContents::BuildIxml(const TRiffMetaDataFields& fields) const
{
    QString user = fields.ixmlUserText;
    QString rest = fields.ixmlRest;
    // Without an edit the stored bytes go back exactly, with their original line breaks and USER
    // blocks, which SplitIxml does not preserve in the two texts.
    if (!m_ixmlEdited || (user == m_ixmlUserText && rest == m_ixmlRest))
        return m_ixml;
    TrimQString(user, "\r\n");
    // User text needs a document around it; with both parts empty the result stays empty.
    if (rest.isEmpty() && !user.isEmpty()) {
        QStringList lines;
        for (const char* line : kIxmlSkeleton)
            lines.append(QString::fromLatin1(line));
        rest = lines.join(u'\n');
    }
    if (!user.isEmpty()) {
        const QString block = "<USER>\n" + ToHtmlEscaped(user).trimmed() + "\n</USER>";
        // The closing tag is found in any letter case and written back in capitals. For the user
        // text "a & b" the block holds "a &amp; b", which UnescapeUserText turns back on the next
        // read.
        rest.replace(QStringLiteral("</BWFXML>"), block + "\n</BWFXML>", Qt::CaseInsensitive);
    }
    return rest.toUtf8();
}

void TRiffMetaDataContents::BuildCart(const TRiffMetaDataFields& fields, QByteArray& result)
{
    QByteArray fixed = DefaultCartData();
    std::copy_n("0101", 4, fixed.begin());
    for (const TCartText& row : kCartTexts)
        WriteField(fixed, row.field, fields.*row.member);

    auto writeDate = [&](const TFixedField& field, const QDate& shown, const QDate& loaded) {
        // If the date shown still equals the loaded one, its original text is kept, so the
        // spelling in the file survives. An invalid date that differs gives an empty text and thus
        // a blank field.
        const QString text = shown == loaded ? FieldText(m_loadedCartFixed, field) : shown.toString("yyyy-MM-dd");
        // Clears the default date first, so that nothing of it remains behind a shorter text.
        std::fill_n(fixed.begin() + field.offset, field.width, '\0');
        WriteField(fixed, field, text);
    };
    writeDate(kCartStartDate, fields.cartStartDate, m_loadedCartStartDate);
    writeDate(kCartEndDate, fields.cartEndDate, m_loadedCartEndDate);
    WriteField(fixed, kCartStartTime, fields.cartStartTime.toString("hh:mm:ss"));
    WriteField(fixed, kCartEndTime, fields.cartEndTime.toString("hh:mm:ss"));

    bool number = false;
    // Text that is not a whole number in the int range is stored as 0.
    const int32_t level = fields.levelReference.toInt(&number);
    WriteLittleEndian32(fixed.data() + kCartLevelReference, uint32_t(number ? level : 0));

    // The fields carry no timers, so the 64 bytes are taken over from the loaded chunk.
    const char* timers = m_loadedCartFixed.constData() + kCartPostTimers;
    if (!IsZeroBlock(timers, kCartPostTimerSize))
        std::copy_n(timers, kCartPostTimerSize, fixed.begin() + kCartPostTimers);

    QString tags = fields.cartTags;
    LfToCrLf(tags);

    // A copy is stripped of everything that is filled even in an unused cart: the version, the
    // dates and times, and the level reference. If nothing else is left and there are no tags, the
    // chunk is dropped, so a changed date alone does not keep it. The second fill relies on the
    // fields from start date to end time being adjacent.
    QByteArray test = fixed;
    std::fill_n(test.begin(), 4, '\0');
    std::fill(test.begin() + kCartStartDate.offset, test.begin() + kCartEndTime.offset + kCartEndTime.width, '\0');
    std::fill_n(test.begin() + kCartLevelReference, 4, '\0');
    if (IsZeroBlock(test.constData(), test.size()) && tags.isEmpty())
        m_cart.clear();
    else
        m_cart = MakeCartChunkData(fixed, tags.toUtf8());
    m_switches.generateCartMarkers = fields.switches.generateCartMarkers;
    SetRiffChunk(m_cart, result, "cart");
}

void TRiffMetaDataContents::BuildId3(const TRiffMetaDataFields& fields, QByteArray& result)
{
    // An unchanged record is written back byte for byte; only an edited one is encoded again from
    // the fields.
    if (m_id3v1Changed) {
        QByteArray record = QByteArray("TAG").append(QByteArray(kId3v1Size - 3, '\0'));
        const int genre = fields.id3Genre >= 0 && fields.id3Genre <= 255 ? fields.id3Genre : kNoGenre;
        record[kId3v1Genre] = char(uint8_t(genre));
        bool text = false;
        for (const TId3v1Field& row : kId3v1Fields) {
            StringToFixedText(fields.*row.member, record.data() + row.offset, row.width);
            text = text || record[row.offset] != '\0';
        }
        // The record is kept if some text is filled or the genre is a number from 1 to 254. Genre
        // 0 alone does not keep it.
        m_id3v1 = text || (genre != kNoGenre && genre != 0) ? record : QByteArray();
    }
    m_switches.id3ReplayGain = fields.switches.id3ReplayGain;
    if (m_id3v2Changed) {
        // insert() on a multi-map adds to the existing values, so the old frames have to go first.
        // Several comment frames thereby become one, with the text that the editor showed.
        m_id3Tag.CommentFrames.remove("USLT");
        m_id3Tag.CommentFrames.insert("USLT", MakeId3CommentBody(QString(), fields.lyrics));
        m_id3Tag.CommentFrames.remove("COMM");
        m_id3Tag.CommentFrames.insert("COMM", MakeId3CommentBody(QString(), fields.id3v2Comment));
        m_id3v2 = m_id3Tag.ToBytes();
    }
    SetRiffChunk(m_id3v2, result, "id3 ");
    SetRiffChunk(m_id3v1, result, kId3v1ChunkId);
}

void TRiffMetaDataContents::ReplaceBuffer(const QByteArray& bytes)
{
    // Reading again at once keeps the members in step with the new bytes; fields fetched earlier
    // no longer match them.
    m_buffer = bytes;
    ReadMetaData();
}

// Makes the fields for an emptied editor and runs them through BuildMetaData, which also updates
// the members for the selected sections. The resulting chunks are kept in m_clearedSnapshot.
// m_buffer itself does not change.
TRiffMetaDataFields TRiffMetaDataContents::ClearAll()
{
    TRiffMetaDataFields fields;
    for (const QByteArray& key : GetRiffInfoKeys())
        fields.info[key] = QString();
    fields.originationDateTime = NoOriginationDateTime();
    // Switches not reset here, such as those for replay gain and cart markers, keep their current
    // state.
    fields.switches = m_switches;
    fields.switches.autoCreateUsid = false;
    fields.switches.autoCreateUmid = false;
    fields.switches.computeLoudness = false;
    fields.switches.insertBwfInIxml = false;
    fields.switches.generateMd5 = false;
    // A default QDate or QTime is invalid, so the values come from the default cart block.
    const QByteArray cart = DefaultCartData();
    fields.cartStartDate = ParseDateText(FieldText(cart, kCartStartDate));
    fields.cartStartTime = ParseTimeText(FieldText(cart, kCartStartTime));
    fields.cartEndDate = ParseDateText(FieldText(cart, kCartEndDate));
    fields.cartEndTime = ParseTimeText(FieldText(cart, kCartEndTime));
    fields.levelReference = QStringLiteral("0");
    // The label keeps the checksum it shows until the controls are filled again.
    fields.storedMd5 = Fields().storedMd5;
    // Must follow the Fields() call above, which derives the checksum text from m_md5.
    m_md5.clear();
    // Without this flag BuildIxml would return the stored document instead of the emptied one.
    m_ixmlEdited = true;
    ClearId3();
    m_clearedSnapshot = BuildMetaData(fields);
    return fields;
}

void TRiffMetaDataContents::ClearId3()
{
    m_id3v1.clear();
    m_id3v2.clear();
    m_id3Tag = TId3v2Tag(QByteArray());
    // The flags make BuildId3 encode both tags from the fields.
    m_id3v1Changed = true;
    m_id3v2Changed = true;
}

int TRiffMetaDataContents::InsertPicture(int shown, const QByteArray& payload)
{
    // The new picture goes behind the one shown. With three pictures, shown 0 gives position 1,
    // shown 2 appends at 3, and -1 for no picture gives 0; the clamp keeps insert() within the
    // list.
    const int position = std::clamp(shown + 1, 0, int(m_id3Tag.Pictures.size()));
    m_id3Tag.Pictures.insert(position, payload);
    m_id3v2Changed = true;
    return position;
}

bool TRiffMetaDataContents::ReplacePicture(int position, const QByteArray& payload)
{
    // A position outside the list changes nothing, and the tag does not count as edited.
    if (position < 0 || position >= m_id3Tag.Pictures.size())
        return false;
    m_id3Tag.Pictures[position] = payload;
    m_id3v2Changed = true;
    return true;
}

TId3FrameRow MakeId3FrameRow(const QByteArray& id, const QByteArray& payload)
{
    // Has to come before Id3FrameTable() is read for the name below.
    InitId3FrameTable();
    TId3FrameRow row;
    row.id = id;
    row.payload = payload;
    QString description;
    row.value = Id3FrameText(id, payload, &description);
    row.idText = QString::fromUtf8(id);
    // The suffix marks frames that have a counterpart among the MP4 atoms.
    if (!Id3FrameIdToMp4Atom(id).isEmpty())
        row.idText += QStringLiteral(" (i)");
    // A description found in the frame itself takes precedence over the general name from the
    // table.
    row.name = description.isEmpty() ? Id3FrameTable().value(id) : description;
    row.nameEditable = id == "TXXX" || id == "WXXX";
    return row;
}

QList<TId3FrameRow> Id3FrameRows(const TId3v2Tag& tag)
{
    // uniqueKeys() gives each id once, although it may have several frames; these become
    // neighbouring rows below.
    QList<QByteArray> ids = tag.KnownFrames.uniqueKeys();
    std::stable_sort(ids.begin(), ids.end(), Id3FrameIdLess);
    QList<TId3FrameRow> rows;
    for (const QByteArray& id : ids) {
        // A multi-map lists the values of one key newest first.
        QList<QByteArray> payloads = tag.KnownFrames.values(id);
        std::reverse(payloads.begin(), payloads.end());
        for (const QByteArray& payload : payloads)
            rows.append(MakeId3FrameRow(id, payload));
    }
    return rows;
}

QByteArray MakePictureFromFile(const QString& fileName, const QByteArray& bytes, uint8_t pictureType,
                               const QString& description)
{
    QPixmap image;
    // Decoding only proves that the bytes are an image; the original bytes go into the frame, not
    // a re-encoded picture. QPixmap needs a running QGuiApplication. An empty result means
    // failure.
    if (bytes.isEmpty() || !image.loadFromData(bytes))
        return {};
    // The MIME type follows the file name, not the content: "cover.PNG" gives image/png, any other
    // suffix image/jpeg.
    const bool png = QFileInfo(fileName).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
    return MakeId3PictureBody(png ? "image/png" : "image/jpeg", pictureType, description, bytes);
}

QString BuildUsid(bool usidFormat, const QString& fieldText, const QTime& originationTime, bool refresh,
                  bool separators)
{
    if (!usidFormat) {
        // A free reference made up only of "_" and "-" is what an empty USID mask leaves behind,
        // so it counts as empty. Otherwise the text is returned unchanged, hyphens included.
        QString bare = fieldText;
        bare.remove(u'_').remove(u'-');
        return bare.isEmpty() ? QString() : fieldText;
    }
    QStringList parts = fieldText.split(u'-');
    // Missing parts become empty and are filled with "_" below; parts beyond the fifth are
    // ignored.
    while (parts.size() < 5)
        parts.append(QString());
    // A refresh replaces only the last two parts, the time as six digits and nine random digits;
    // the first three stay as typed. The origination time is not used otherwise.
    if (refresh) {
        parts[3] = originationTime.toString("hhmmss");
        std::mt19937_64 generator(GetRandomDeviceNumber());
        std::uniform_int_distribution<int> digit(0, 9);
        QString random;
        for (int i = 0; i < 9; ++i)
            random += QChar(u'0' + digit(generator));
        parts[4] = random;
    }
    QStringList padded;
    // "US-ABC-123-101500-7" without separators becomes "USABC123_________1015007________", always
    // 32 characters.
    for (int i = 0; i < 5; ++i)
        padded.append(PadUsidPart(parts[i], kUsidParts[i]));
    return padded.join(separators ? QStringLiteral("-") : QString());
}

QString SplitUsid(const QString& reference)
{
    QStringList parts;
    int offset = 0;
    for (int width : kUsidParts) {
        // The parts start at 0, 2, 5, 17 and 23. A reference that is too short gives parts made of
        // "_", since mid() beyond the end returns an empty text.
        parts.append(PadUsidPart(reference.mid(offset, width), width));
        offset += width;
    }
    return parts.join(u'-');
}

bool LooksLikeUsid(const QString& reference)
{
    if (reference.size() != 32)
        return false;
    // The first 17 characters, 2 + 3 + 12, are free. The remaining 15, time and random number,
    // must be digits, so a USID padded with "_" there is not recognised.
    return std::all_of(reference.begin() + 17, reference.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString UmidText(const QByteArray& umid)
{
    // An all-zero UMID means none is set and shows as blank; 64 bytes give 128 hex digits.
    return IsZeroBlock(umid.constData(), umid.size()) ? QString() : QString::fromLatin1(umid.toHex());
}

bool ParseUmidFile(QByteArray bytes, QByteArray& umid)
{
    if (bytes.startsWith("0x"))
        bytes.remove(0, 2);
    bytes = bytes.left(128);
    // The text form is tried first, so binary data made up solely of hex digit characters is read
    // as text. Empty input passes too and gives 64 zero bytes.
    const bool hex = std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    });
    if (hex) {
        // Padding comes before decoding so that the digits stay at the left: "abc" gives AB C0 00
        // and so on.
        umid = QByteArray::fromHex(bytes.leftJustified(128, '0'));
        return true;
    }
    // Binary data must be a full UMID of 64 bytes or a basic one of 32, which is padded with
    // zeros. On failure umid is left untouched.
    if (bytes.size() != 64 && bytes.size() != 32)
        return false;
    umid = bytes.leftJustified(64, '\0');
    return true;
}
