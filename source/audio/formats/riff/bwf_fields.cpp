/*
 * Fills and edits fixed-width text fields, builds material identifiers byte by byte, and merges
 * template texts into a file's own. The fixed-field and byte-array variants decode to a QString,
 * let MergeMetaDataText or the expander decide, and write back only when that reports a change, so
 * an untouched field keeps its exact bytes. Whatever goes into a fixed field passes through
 * WriteFixedText, which does the cutting and padding. MakeUmid draws by default on the
 * process-wide settings, which the two settings functions store and load under matching tags.
 */
#include "audio/formats/riff/bwf_fields.h"

#include "audio/formats/riff/metadata_text_expander.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <cmath>
#include <cstring>

namespace {

constexpr char kSource[] = "#Source#";
constexpr char kRemove[] = "#Remove#";

/// Decimal digits in packed BCD, the least significant pair first.
void AppendPackedBcd(QByteArray& bytes, uint64_t value, int pairs)
{
    for (int i = 0; i < pairs; ++i) {
        const int low = int(value % 10);
        const int high = int(value / 10 % 10);
        bytes.append(char(high << 4 | low));
        value /= 100;
    }
}

// Mirrors the rounding around zero: 2.5 gives 3 and -2.5 gives -3.
int64_t RoundHalfAway(double value)
{
    return int64_t(value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5));
}

// Cuts or pads with spaces to exactly four bytes, "US" becoming "US" and two spaces, because the
// identifier has no room for lengths or terminators.
QByteArray FourBytes(const QByteArray& text)
{
    QByteArray bytes = text.left(4);
    return bytes.append(QByteArray(4 - bytes.size(), ' '));
}

} // namespace

// The block must hold kCartFixedSize bytes, all of which are overwritten.
void InitDefaultCartData(char* block)
{
    std::memset(block, 0, kCartFixedSize);
    // The clock is read once, so that date and time belong together even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    WriteFixedText(block + kCartStartDate.offset, kCartStartDate.width, now.toString("yyyy-MM-dd").toUtf8());
    WriteFixedText(block + kCartStartTime.offset, kCartStartTime.width, now.toString("hh:mm:ss").toUtf8());
    WriteFixedText(block + kCartEndDate.offset, kCartEndDate.width, "2099-12-31");
    WriteFixedText(block + kCartEndTime.offset, kCartEndTime.width, "23:59:59");
}

QByteArray DefaultCartData()
{
    QByteArray block(kCartFixedSize, '\0');
    InitDefaultCartData(block.data());
    return block;
}

bool IsZeroBlock(const void* data, qsizetype length)
{
    if (!data || length <= 0)
        return true;
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::all_of(bytes, bytes + length, [](uint8_t byte) { return byte == 0; });
}

void WriteFixedText(char* field, int width, const QByteArray& utf8)
{
    const int count = std::min(int(utf8.size()), width);
    std::memcpy(field, utf8.constData(), size_t(count));
    // Clears the rest of the field, so that no tail of a longer earlier text survives behind a
    // shorter one.
    std::memset(field + count, 0, size_t(width - count));
}

// The record is created at the first call, and its dateTime keeps that moment until someone sets
// it.
TUmidSettings& GetUmidSettings()
{
    static TUmidSettings settings;
    return settings;
}

// The date and time are not stored, so a later read leaves them as they stand. The tags must stay
// the same as in ReadUmidSettings.
void WriteUmidSettings(const TUmidSettings& settings, TTaggedOutputStream& stream, const char* chunk, int index)
{
    const auto scope = stream.Chunk(chunk, index);
    stream.WriteInt32(settings.altitude, "alt");
    stream.WriteDouble(settings.longitude, "lon");
    stream.WriteDouble(settings.latitude, "lat");
    stream.WriteString(settings.country.constData(), "cou");
    stream.WriteString(settings.organization.constData(), "org");
    stream.WriteString(settings.originator.constData(), "ori");
    stream.WriteBool(settings.signature, "sig");
    stream.WriteInt32(settings.instanceNumber, "ins");
}

bool ReadUmidSettings(TUmidSettings& settings, TTaggedInputStream& stream, const char* chunk, int index)
{
    const auto scope = stream.Chunk(chunk, index);
    if (!scope)
        return false;
    settings.altitude = stream.ReadInt32(settings.altitude, "alt");
    settings.longitude = stream.ReadDouble(settings.longitude, "lon");
    settings.latitude = stream.ReadDouble(settings.latitude, "lat");
    settings.country = QByteArray(stream.ReadString(settings.country.constData(), "cou").c_str());
    settings.organization = QByteArray(stream.ReadString(settings.organization.constData(), "org").c_str());
    settings.originator = QByteArray(stream.ReadString(settings.originator.constData(), "ori").c_str());
    settings.signature = stream.ReadBool(settings.signature, "sig");
    settings.instanceNumber = stream.ReadInt32(settings.instanceNumber, "ins");
    return true;
}

QByteArray MakeUmid(const QUuid& material, const TUmidSettings& settings)
{
    const QUuid uuid = material.isNull() ? QUuid::createUuid() : material;
    QByteArray umid("\x06\x0A\x2B\x34\x01\x01\x01\x01\x01\x01\x02\x21", 12);
    // Counts the bytes that follow: 3 of instance number and 16 of material number make 19, or
    // 0x13; the 32 of the source pack raise that to 51, or 0x33.
    umid.append(char(settings.signature ? 0x33 : 0x13));
    // Only the low 24 bits are kept, least significant byte first: instance 1 gives 01 00 00.
    for (int i = 0; i < 3; ++i)
        umid.append(char(uint32_t(settings.instanceNumber) >> (8 * i)));
    umid.append(uuid.toRfc4122());
    if (!settings.signature)
        return umid;

    // Time of day in samples at 48 per millisecond. The product is formed in 64 bits; a whole day
    // is 4,147,200,000, which still fits the unsigned 32 bits it is stored in.
    const uint32_t samples = uint32_t(uint64_t(settings.dateTime.time().msecsSinceStartOfDay()) * 48);
    char time[4];
    WriteLittleEndian32(time, samples);
    umid.append(time, 4);
    // Turns the Julian day into the modified one: 1 January 2000 is 2451545, which gives 51544 and
    // the bytes 44 15 05. Earlier days than day 0 are stored as 0.
    const int64_t mjd = settings.dateTime.date().toJulianDay() - 2400001;
    AppendPackedBcd(umid, uint64_t(std::max<int64_t>(mjd, 0)), 3);
    umid.append(char(0x80));
    // Four pairs hold eight digits, hence the upper limit; a height below zero is stored as 0.
    AppendPackedBcd(umid, uint64_t(std::clamp(settings.altitude, 0, 99999999)), 4);
    // Keeps five decimals. Rounding matters because the product may land just under the whole
    // number: 13.405 becomes 1340500, stored as 00 05 34 01.
    int64_t longitude = RoundHalfAway(settings.longitude * 100000);
    if (longitude < 0)
        longitude += 18000000;
    AppendPackedBcd(umid, uint64_t(std::max<int64_t>(longitude, 0)), 4);
    int64_t latitude = RoundHalfAway(settings.latitude * 100000);
    if (latitude < 0)
        latitude += 9000000;
    AppendPackedBcd(umid, uint64_t(std::max<int64_t>(latitude, 0)), 4);
    umid.append(FourBytes(settings.country))
        .append(FourBytes(settings.organization))
        .append(FourBytes(settings.originator));
    return umid;
}

// With "Tape 7" as the current text, "#Source# (mix)" gives "Tape 7 (mix)", and "#Remove#" alone
// empties it. A template without either marker leaves "Tape 7" alone.
bool MergeMetaDataText(QString& current, const QString& templateText)
{
    const bool hasSource = templateText.contains(kSource);
    if (hasSource || templateText.contains(kRemove)) {
        QString merged = templateText;
        if (hasSource)
            merged.replace(kSource, current);
        // Runs after the source text is inserted, so a "#Remove#" that came in with the current
        // text goes too.
        merged.remove(kRemove);
        if (merged == current)
            return false;
        current = merged;
        return true;
    }
    if (!current.isEmpty() || templateText.isEmpty())
        return false;
    current = templateText;
    return true;
}

bool MergeMetaDataFixedText(char* field, const char* templateField, int width)
{
    QString current = FixedTextToString(field, width);
    if (!MergeMetaDataText(current, FixedTextToString(templateField, width)))
        return false;
    WriteFixedText(field, width, current.toUtf8());
    return true;
}

bool MergeMetaDataByteArray(QByteArray& current, const QByteArray& templateBytes)
{
    auto decode = [](const QByteArray& bytes) {
        return QString::fromUtf8(FixedTextToByteArray(bytes.constData(), int(bytes.size())));
    };
    QString text = decode(current);
    if (!MergeMetaDataText(text, decode(templateBytes)))
        return false;
    // The array takes the length of the new text; no zero padding is put back.
    current = text.toUtf8();
    return true;
}

bool ExpandVariablesInFixedText(char* field, int width, IMetaDataTextExpander& variables)
{
    QString text = FixedTextToString(field, width);
    if (!variables.Expand(text, true))
        return false;
    WriteFixedText(field, width, text.toUtf8());
    return true;
}
