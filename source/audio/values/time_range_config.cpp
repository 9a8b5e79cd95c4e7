/*
 * Turns stored settings for a time range (a mode for each edge, offsets, lengths, a frequency band
 * and a channel mask) into sample positions of a given document. GetRange drives this: it calls
 * GetStart and GetEnd, which resolve their modes through PositionOfMode, and hands the edge
 * already found to the one that is defined by a length. GetSpectralRegions and GetDescription
 * build on its result. Stored sample counts refer to the config's own sampleRate and pass through
 * Scaled before they meet document positions. The other methods copy, compare and stream the
 * settings as a preset.
 */
#include "audio/values/time_range_config.h"

#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/values/channels/channel_mask.h"
#include "audio/values/sample_pattern.h"
#include "audio/widgets/time/time_ruler_format.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/texts/base64.h"
#include "base/texts/time_texts.h"
#include "documents/audio_object.h"
#include "qtx/presets/preset_commands.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/html/html_text.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kTag[] = "AudioRange";
constexpr char kFolder[] = "Presets/AudioRange";

QString Translate(const char* text)
{
    return QCoreApplication::translate("Audio", text);
}

double RateOf(const TAudioObject& document)
{
    return document.GetSamplePattern().sampleRate;
}

// Stores both frequencies under the one tag "flo", in a form that depends on the encoding.
// ReadFrequencies has to match each form.
void WriteFrequencies(TTaggedOutputStream& out, float bottom, float top)
{
    switch (out.Encoding()) {
    case ETaggedEncoding::Xml: {
        // Base64 of the four bytes keeps the exact float, which decimal text might round. A comma
        // is not a Base64 character, so the reader can split there.
        const TAString text = Base64Encode(&bottom, sizeof bottom) + "," + Base64Encode(&top, sizeof top);
        out.WriteString(text, "flo");
        break;
    }
    case ETaggedEncoding::Binary: {
        char pair[8];
        std::memcpy(pair, &bottom, 4);
        std::memcpy(pair + 4, &top, 4);
        out.WriteBytes(pair, sizeof pair, "flo");
        break;
    }
    case ETaggedEncoding::Raw:
        out.WriteFloat(bottom, "flo");
        out.WriteFloat(top, "flo");
        break;
    }
}

float FloatFromBase64(const QByteArray& text)
{
    const QByteArray bytes = Base64Decode(text.trimmed().constData());
    float value = 0.0f;
    // Text that decodes to fewer than four bytes gives 0.
    if (bytes.size() >= int(sizeof value))
        std::memcpy(&value, bytes.constData(), sizeof value);
    return value;
}

void ReadFrequencies(TTaggedInputStream& in, float& bottom, float& top)
{
    // Without the tag both frequencies keep their present values.
    if (!in.HasTag("flo"))
        return;
    // An XML document is read as a tree of the same form, so its origin tells which form the pair has.
    const ETaggedEncoding form = in.IsFromXml() ? ETaggedEncoding::Xml : in.Encoding();
    switch (form) {
    case ETaggedEncoding::Xml: {
        const QList<QByteArray> items = QByteArray(in.ReadString("", "flo").c_str()).split(',');
        bottom = items.size() >= 1 && !items[0].trimmed().isEmpty() ? FloatFromBase64(items[0]) : 0.0f;
        // A text with only one item sets the upper frequency to 0 and does not keep the old one.
        top = items.size() >= 2 ? FloatFromBase64(items[1]) : 0.0f;
        break;
    }
    case ETaggedEncoding::Binary: {
        const float fallback[2] = {bottom, top};
        float pair[2];
        in.ReadBytes(pair, fallback, sizeof pair, "flo");
        bottom = pair[0];
        top = pair[1];
        break;
    }
    // Two reads of the same tag, bottom first, as they were written.
    case ETaggedEncoding::Raw:
        bottom = in.ReadFloat(bottom, "flo");
        top = in.ReadFloat(top, "flo");
        break;
    }
}

} // namespace

// Rounds to the nearest sample, with halves going away from zero. 100 samples from 44100 to 48000
// are 108.84 and become 109; -100 becomes -109.
int64_t ConvertSampleCount(int64_t count, double fromRate, double toRate)
{
    // A source rate of zero or less counts as unknown and leaves the count unscaled. Equal rates
    // skip the trip through double, which is not exact for very large counts.
    if (fromRate <= 0 || fromRate == toRate)
        return count;
    const double scaled = double(count) * toRate / fromRate;
    // The cast cuts towards zero, so the half must carry the sign of the value.
    return int64_t(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}

TTimeRangeConfig::TTimeRangeConfig() : TAbstractPreset(kTag, kFolder) {}

TTimeRangeConfig::TTimeRangeConfig(const TTimeRangeConfig& other) : TAbstractPreset(other)
{
    AssignStored(other);
}

TTimeRangeConfig& TTimeRangeConfig::operator=(const TTimeRangeConfig& other)
{
    if (this != &other) {
        TAbstractPreset::operator=(other);
        AssignStored(other);
    }
    return *this;
}

TTimeRangeConfig::~TTimeRangeConfig() = default;

// Shared by the copy constructor and the assignment. A new stored setting has to be added here and
// in ap_compare, ap_writeContents and ap_readContents. keepSelectionLength is in none of them: it
// steers GetRange but is not part of the preset.
void TTimeRangeConfig::AssignStored(const TTimeRangeConfig& other)
{
    startMode = other.startMode;
    endMode = other.endMode;
    sampleRate = other.sampleRate;
    customStart = other.customStart;
    customEnd = other.customEnd;
    specificLength = other.specificLength;
    bottomFrequency = other.bottomFrequency;
    topFrequency = other.topFrequency;
    roundDownLength = other.roundDownLength;
    startOffset = other.startOffset;
    endOffset = other.endOffset;
    startMarkerName = other.startMarkerName;
    endMarkerName = other.endMarkerName;
    channelMask = other.channelMask;
    snapToZeroCrossing = other.snapToZeroCrossing;
    roundDown = other.roundDown;
}

// Compares settings, not the ranges that come out of them: a different customStart counts even
// when startMode does not use it.
int TTimeRangeConfig::ap_compare(const TAbstractPreset& other, int) const
{
    const auto* theirs = dynamic_cast<const TTimeRangeConfig*>(&other);
    if (!theirs)
        return kOtherKind;
    // Floats compare as floats, so that a NaN always differs.
    const bool differs = sampleRate != theirs->sampleRate || startMode != theirs->startMode ||
                         endMode != theirs->endMode || customStart != theirs->customStart ||
                         customEnd != theirs->customEnd || specificLength != theirs->specificLength ||
                         !(bottomFrequency == theirs->bottomFrequency) || !(topFrequency == theirs->topFrequency) ||
                         roundDownLength != theirs->roundDownLength || roundDown != theirs->roundDown ||
                         startOffset != theirs->startOffset || endOffset != theirs->endOffset ||
                         startMarkerName != theirs->startMarkerName || endMarkerName != theirs->endMarkerName ||
                         channelMask != theirs->channelMask || snapToZeroCrossing != theirs->snapToZeroCrossing;
    return differs ? kDifferent : kSame;
}

std::unique_ptr<TAbstractPreset> TTimeRangeConfig::ap_clone() const
{
    auto copy = std::make_unique<TTimeRangeConfig>(*this);
    // Set explicitly, so that a clone works from the stored length whatever its source was set to.
    copy->keepSelectionLength = false;
    return copy;
}

std::unique_ptr<TAbstractPreset> TTimeRangeConfig::ap_createDefault(int, int* status) const
{
    if (status)
        *status = 0;
    return std::make_unique<TTimeRangeConfig>();
}

// Goes through the assignment operator, so keepSelectionLength survives the reset.
bool TTimeRangeConfig::ap_resetToDefault(int, int)
{
    *this = TTimeRangeConfig();
    return true;
}

void TTimeRangeConfig::ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index) const
{
    const auto chunk = out.Chunk(tag, index);
    WriteBase(out, flags, "bas", index);
    out.WriteInt32(sampleRate, "smr");
    out.WriteInt32(startMode, "frm");
    out.WriteInt32(endMode, "to");
    out.WriteInt64(customStart, "pfr");
    out.WriteInt64(customEnd, "pto");
    out.WriteInt64(specificLength, "sln");
    WriteFrequencies(out, bottomFrequency, topFrequency);
    out.WriteInt32(roundDownLength, "rln");
    out.WriteBool(roundDown, "mrd");
    out.WriteInt32(startOffset, "ofr");
    out.WriteInt32(endOffset, "oto");
    out.WriteQString(startMarkerName, "mfr");
    out.WriteQString(endMarkerName, "mto");
    out.WriteInt64(channelMask, "cha");
    out.WriteBool(snapToZeroCrossing, "sna");
}

bool TTimeRangeConfig::ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    if (!chunk)
        return false;
    ReadBase(in, flags, "bas", index);
    // From here on each read passes the present value as its fallback, so a field that is absent
    // leaves the setting alone.
    sampleRate = in.ReadInt32(sampleRate, "smr");
    startMode = in.ReadInt32(startMode, "frm");
    // Has to be read before the "len" flag at the end, which overrides it.
    endMode = in.ReadInt32(endMode, "to");
    customStart = in.ReadInt64(customStart, "pfr");
    customEnd = in.ReadInt64(customEnd, "pto");
    specificLength = in.ReadInt64(specificLength, "sln");
    ReadFrequencies(in, bottomFrequency, topFrequency);
    roundDownLength = in.ReadInt32(roundDownLength, "rln");
    roundDown = in.ReadBool(roundDown, "mrd");
    startOffset = in.ReadInt32(startOffset, "ofr");
    endOffset = in.ReadInt32(endOffset, "oto");
    in.ReadQStringInPlace(startMarkerName, "mfr");
    in.ReadQStringInPlace(endMarkerName, "mto");
    channelMask = in.ReadInt64(channelMask, "cha");
    snapToZeroCrossing = in.ReadBool(snapToZeroCrossing, "sna");
    // Older presets said "from the start plus a length" with a flag of their own.
    if (in.ReadBool(false, "len"))
        endMode = kModeLength;
    return true;
}

// Converts a count from the rate the settings were made at to the document's rate: 44100 stored at
// 44100 becomes 48000 in a document at 48000.
int64_t TTimeRangeConfig::Scaled(int64_t count, const TAudioObject& document) const
{
    return ConvertSampleCount(count, sampleRate, RateOf(document));
}

// Gives the raw position of one edge, before offset and snapping. `start` picks the start or end
// settings and also the fallback, which is 0 for a start and the document length for an end.
// `other` is the opposite edge and matters to kModeLength only. An end is exclusive, one past the
// last sample.
int64_t TTimeRangeConfig::PositionOfMode(const TAudioObject& document, int mode, bool start, int64_t other) const
{
    const int64_t length = document.GetLength();
    const TFrameRange& selection = document.GetSelectedRange();
    switch (mode) {
    case kModeEndOfFile: return length;
    case kModeCursor: return document.GetCursorPosition();
    case kModeSelectionStart: return selection.IsEmpty() ? (start ? 0 : length) : selection.start;
    // The selection's end is inclusive, hence the 1: samples 100 to 199 give 200.
    case kModeSelectionEnd: return selection.IsEmpty() ? (start ? 0 : length) : selection.end + 1;
    case kModeMarker: {
        const QString& name = start ? startMarkerName : endMarkerName;
        // The first marker with the name wins; if none has it, the edge falls back to that of the
        // document.
        for (const auto& marker : document.GetMarkers()) {
            if (marker->Name() == name)
                return marker->Position();
        }
        return start ? 0 : length;
    }
    case kModeCustom: return Scaled(start ? customStart : customEnd, document);
    case kModeLength: {
        const int64_t count = Scaled(specificLength, document);
        // A negative `other` means that no end is known, so the start is 0. Otherwise the
        // difference may fall below zero, which GetStart corrects.
        if (start)
            return other < 0 ? 0 : other - count;
        return other + count;
    }
    case kModeZero: return 0;
    default: return start ? 0 : length;
    }
}

int64_t TTimeRangeConfig::GetStart(const TAudioObject& document, int64_t endPosition) const
{
    int64_t position = PositionOfMode(document, startMode, true, endPosition);
    // A custom position is already exact, so the offset applies to the other modes only.
    if (startMode != kModeCustom)
        position += Scaled(startOffset, document);
    if (snapToZeroCrossing)
        position = document.FindZeroCrossing(position, channelMask, false);
    // Comes last, because a length, an offset or the zero-crossing search can each move the
    // position.
    return std::max<int64_t>(position, 0);
}

// Counterpart of GetStart with the end's mode and offset, and with true as the last argument of
// the zero-crossing search. The position is exclusive.
int64_t TTimeRangeConfig::GetEnd(const TAudioObject& document, int64_t startPosition) const
{
    int64_t position = PositionOfMode(document, endMode, false, startPosition);
    if (endMode != kModeCustom)
        position += Scaled(endOffset, document);
    if (snapToZeroCrossing)
        position = document.FindZeroCrossing(position, channelMask, true);
    return position;
}

// Returns an inclusive range, while GetStart and GetEnd work with an exclusive end.
void TTimeRangeConfig::GetRange(const TAudioObject& document, int64_t& first, int64_t& last) const
{
    // 0 and -1 stand for no range; callers recognise it by last < first. It stays so when an edge
    // has no mode or when both are lengths, since each would need the other first.
    first = 0;
    last = -1;
    if (startMode == kModeNone || endMode == kModeNone || (startMode == kModeLength && endMode == kModeLength))
        return;
    const TFrameRange& selected = document.GetSelectedRange();
    int64_t selectionLength = selected.end - selected.start + 1;
    // Without a usable selection the length to keep is one second of the document.
    if (selectionLength <= 0)
        selectionLength = int64_t(RateOf(document));

    int64_t start = 0;
    int64_t end = 0;
    // The edge that does not depend on a length is found first; -1 tells it that the other is
    // unknown.
    if (endMode == kModeLength) {
        start = GetStart(document, -1);
        // Keeping the selection length bypasses GetEnd, and with it the end offset and snapping.
        // With samples 100 to 199 selected and a start at 500, the end is 600 and last becomes
        // 599.
        end = keepSelectionLength ? start + selectionLength : GetEnd(document, start);
    } else if (startMode == kModeLength) {
        end = GetEnd(document, -1);
        start = keepSelectionLength ? std::max<int64_t>(end - selectionLength, 0) : GetStart(document, end);
    } else {
        start = GetStart(document, -1);
        end = GetEnd(document, -1);
    }
    // The modes may give the edges in reverse: a start at 600 and an end at 200 become 200 to 599.
    // Equal edges give an empty range.
    const int64_t smaller = std::min(start, end);
    const int64_t larger = std::max(start, end);
    first = smaller;
    last = larger - 1;
    if (roundDown) {
        const int64_t step = Scaled(roundDownLength, document);
        // Scaling can bring a short step down to 0, which would divide by zero, so the range then
        // stays as it is. Otherwise the remainder is cut from the end: with first 0, length 1050
        // and step 100, last is 999. A range shorter than one step becomes empty.
        if (step != 0)
            last = larger - int64_t(uint64_t(larger - smaller) % uint64_t(step)) - 1;
    }
}

// Gives every channel of the mask the same time and frequency limits, stored at its channel index.
// Entries for other channels stay value-initialised.
std::array<TSpectralRegion, 64> TTimeRangeConfig::GetSpectralRegions(const TAudioObject& document) const
{
    int64_t first = 0;
    int64_t last = -1;
    GetRange(document, first, last);
    float bottom = bottomFrequency;
    float top = topFrequency;
    // Swapped before the limit is applied, so that the larger value is the one cut: 30000 and 1000
    // at a rate of 44100 become 1000 to 22050.
    if (bottom > top)
        std::swap(bottom, top);
    // Half the rate, rounded up for odd rates: 11025 gives 5513.
    const float nyquist = float((int64_t(RateOf(document)) + 1) / 2);
    if (top > nyquist)
        top = nyquist;
    std::array<TSpectralRegion, 64> regions{};
    for (const int index : ChannelIndicesFromMask(uint64_t(channelMask))) {
        if (index >= 0 && index < 64)
            regions[size_t(index)] = {first, last, bottom, top};
    }
    return regions;
}

QString TTimeRangeConfig::GetDescription(const TAudioObject& document, const TTimeRulerFormat& format) const
{
    int64_t first = 0;
    int64_t last = -1;
    GetRange(document, first, last);
    const QColor warning = GetColorTheme().GetTextColor(ETextColor::Red);
    const QColor value = GetColorTheme().GetTextColor(ETextColor::Blue);
    // Tested before the whole-document case, because the empty range 0 to -1 would match a
    // document of length 0 there.
    if (last < first)
        return HtmlColoredText(Translate("Invalid range!"), warning);
    if (first == 0 && last + 1 == document.GetLength())
        return HtmlColoredText(Translate("All"), value);

    const TTimeFlags word = TTimeFlags(format.formatFlags);
    // Moves bit 4 to 256, the same value that lengthExtra uses below.
    const TNumberFormat extra = TNumberFormat((word & 4) << 6);
    // Unit 3 shows the last sample itself, other units the position after it: for samples 0 to 99
    // without an offset, 99 or 100.
    const int64_t end = format.unit == 3 ? last + format.offset : last + 1 + format.offset;
    TTimeFlags lengthWord = word;
    // Applies only if both bits are set. The length then keeps just the top bit of the word and
    // gets 0x800008: 0x40000C becomes 0x800008. Start and end still use the unchanged word.
    if ((lengthWord & 0x400008) == 0x400008)
        lengthWord = (lengthWord & 0x80000000u) | 0x800008u;
    const int64_t length = last - first + 1;
    const double rate = format.timeBase.sampleRate > 0 ? format.timeBase.sampleRate : RateOf(document);
    // A length under one second, such as 4410 samples at 44100, gets a word of its own if bit 0x1
    // is set and 0x4 is not.
    if (!(lengthWord & 0x4) && (lengthWord & 0x1) && rate > 0 && double(length) / rate < 1)
        lengthWord = 1985;
    // Taken from the final lengthWord, since the replacement above can clear bit 0x4 while the
    // start and end texts still have it.
    const TNumberFormat lengthExtra = TNumberFormat((lengthWord & 0x4) ? 256 : 0);

    const auto wrap = [&value](const QString& text) {
        return QStringLiteral("<font color=\"%1\">").arg(value.name()) + text + QStringLiteral("</font>");
    };
    // The offset shifts the two positions but not the length, which is a difference.
    const QString startText = TimeToQString(word, format.timeBase, extra, double(first + format.offset));
    const QString endText = TimeToQString(word, format.timeBase, extra, double(end));
    const QString lengthText = TimeToQString(lengthWord, format.timeBase, lengthExtra, double(length));
    // The arg call with three texts replaces all the places in one pass, so a percent sign in an
    // inserted text is not taken for a place.
    return Translate("From %1 to %2 (length: %3)").arg(wrap(startText), wrap(endText), wrap(lengthText));
}

namespace {

// The last argument is the same as in the registration below; the first two differ.
TAutoSetting_AutoRegisterPreset<TTimeRangeConfig>
    gMontageSelectionPresets("AutoRegisterPresetActEditMontageSelectionTTimeRangeConfig", "ActEditMontageSelection",
                             "ActExplicitAudioRange");

} // namespace

// Outside the unnamed namespace, so this object has external linkage and its long name must be
// unique in the program.
TAutoSetting_AutoRegisterPreset<TTimeRangeConfig> TAutoSetting_AutoRegisterPresetActEditWaveSelectionTTimeRangeConfig(
    "AutoRegisterPresetActEditWaveSelectionTTimeRangeConfig", "ActEditWaveSelection", "ActExplicitAudioRange");
