/*
 * Works out a series of evenly spaced markers or regions from the settings and inserts it into a
 * wave. Plan does all the arithmetic first: it converts milliseconds to samples, takes the range
 * from RangeOf and the number from CountOf, and lists positions and names without touching the
 * document. GenerateMarkers then inserts that list in one transaction, so an empty plan opens
 * none.
 */
#include "processing/marker_dialogs/marker_generation.h"

#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/values/sample_pattern.h"
#include "documents/audio_object.h"
#include "processing/marker_dialogs/marker_kind_selectors.h"
#include "processing/marker_dialogs/marker_operations.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"

#include <QCoreApplication>

#include <cmath>
#include <vector>

namespace {

// Bit n stands for kind n. The splice bit is taken out, so splices are generated as single markers
// and not as pairs.
constexpr TMarkerKinds kGeneratedRegionKinds = 0x1FBDC & ~KindMask(EMarkerType::kCdTrackSplice);

struct TPlannedMarker {
    int kind;
    qint64 position;
    QString name;
};

/// The first position, the exclusive end, and whether the range is usable at all.
struct TGenerationRange {
    qint64 first = 0;
    qint64 end = 0;
    bool valid = false;
};

TGenerationRange RangeOf(const TMarkerGenerationConfig& config, const TAudioObject& document, int rate, qint64 gap)
{
    const TFrameRange& selection = document.GetSelectedRange();
    // The selection includes its last frame, hence the + 1: 100 to 199 gives first 100 and end
    // 200, or first 150 when starting after a gap of 50. With an empty selection this mode falls
    // through to the range from the cursor.
    if (config.rangeMode == TMarkerGenerationConfig::kSelectedRange && selection.start <= selection.end)
        return {selection.start + (config.startAfterGap ? gap : 0), selection.end + 1, true};
    if (config.rangeMode < 0 || config.rangeMode > 2)
        return {};
    qint64 end = document.GetLength();
    // An empty document has no end to fill up to, so two hours of samples stand in. The rate is
    // widened first because the product can exceed an int at high rates.
    if (end == 0)
        end = qint64(rate) * 7200;
    return {document.GetCursorPosition(), end, true};
}

qint64 CountOf(const TMarkerGenerationConfig& config, const TGenerationRange& range, bool region, bool unlimited,
               qint64 length, qint64 gap)
{
    if (unlimited)
        return std::max(config.count, 0);
    const bool fixed = config.rangeMode == TMarkerGenerationConfig::kFixedNumberFromCursor;
    const qint64 span = range.end - range.first;
    qint64 count = 0;
    if (region) {
        // Only whole regions count. With span 10000, length 3000 and gap 1000 the result is 7000 /
        // 4000 + 1 = 2, as a third region would run from 8000 to 11000.
        const qint64 step = length + gap;
        if (length <= span)
            count = step > 0 ? (span - length) / step + 1 : 1;
    } else if (gap > 0) {
        // The end is exclusive, hence span - 1: a gap of 3000 gives 3 markers in a span of 9000
        // (0, 3000, 6000) and 4 in a span of 10000.
        count = (span - 1) / gap + 1;
    } else {
        // Without a step every position is the first one; a single marker there is all that can be inserted.
        count = fixed ? config.count : 1;
    }
    return fixed ? std::min<qint64>(count, std::max(config.count, 0)) : count;
}

int Digits(qint64 last)
{
    // Zero is handled apart because it has no logarithm. The last number sets the width for the
    // whole series: for 1 to 10 it is 2, so the first becomes 01.
    return last == 0 ? 1 : int(std::floor(std::log10(double(std::llabs(last))))) + 1;
}

QString StartName(const TMarkerGenerationConfig& config, qint64 number, int digits)
{
    if (!config.naming)
        return {};
    const QString plain = QString::number(number);
    // Padding a negative number would put zeros in front of its minus sign.
    const QString padded = number < 0 ? plain : plain.rightJustified(digits, QLatin1Char('0'));
    switch (config.namingMode) {
    case TMarkerGenerationConfig::kNameNumber: return config.name + config.separator + plain;
    case TMarkerGenerationConfig::kNamePaddedNumber: return config.name + config.separator + padded;
    case TMarkerGenerationConfig::kNumberName: return plain + config.separator + config.name;
    case TMarkerGenerationConfig::kPaddedNumberName: return padded + config.separator + config.name;
    // TODO(audio): the custom naming, once renaming configurations exist.
    default: return config.name;
    }
}

QString EndName(const TMarkerGenerationConfig& config, const QString& startName)
{
    if (!config.naming)
        return {};
    switch (config.endNamingMode) {
    case TMarkerGenerationConfig::kEndNoName:
    case TMarkerGenerationConfig::kEndAsStart: return startName;
    case TMarkerGenerationConfig::kEndAsStartPlusEnd:
        return startName + QLatin1Char(' ') + QCoreApplication::translate("TMarkerGenerationDialog", "(end)");
    // TODO(audio): the custom naming of end markers, once renaming configurations exist.
    default: return {};
    }
}

std::vector<TPlannedMarker> Plan(const TMarkerGenerationConfig& config, const TAudioObject& document)
{
    const int rate = document.GetSamplePattern().sampleRate;
    const qint64 length = MillisecondsToSamples(config.regionLength, rate);
    const bool region = IsGeneratedRegionKind(config.type);
    // Tested after the conversion, since a region of no samples would have its start and end on
    // one position.
    if (region && length == 0)
        return {};
    const qint64 gap = MillisecondsToSamples(config.gap, rate);
    const TGenerationRange range = RangeOf(config, document, rate, gap);
    if (!range.valid)
        return {};
    // TODO(montage): a fixed number past the end of a montage, with "Allow Marker after Last Clip".
    const bool unlimited = false;
    // Reached when the cursor stands at or past the end, or when the initial gap uses up the
    // selection.
    if (!unlimited && range.first >= range.end)
        return {};
    const qint64 count = CountOf(config, range, region, unlimited, length, gap);
    if (count <= 0)
        return {};
    const int digits = Digits(config.firstNumber + count - 1);
    const int endKind = MarkerPartnerKind(config.type);

    std::vector<TPlannedMarker> planned;
    planned.reserve(size_t(region ? 2 * count : count));
    qint64 position = range.first;
    for (qint64 i = 0; i < count; ++i) {
        const QString startName = StartName(config, config.firstNumber + i, digits);
        planned.push_back({config.type, position, startName});
        // With length 10000 and gap 3000 in samples, regions from 0 get their start and end
        // markers at 0 and 10000, then at 13000 and 23000. Single markers advance by the gap
        // alone.
        position += region ? length : gap;
        if (region) {
            planned.push_back({endKind, position, EndName(config, startName)});
            position += gap;
        }
    }
    return planned;
}

} // namespace

bool IsGeneratedRegionKind(int kind)
{
    // The bounds come first because a shift by a negative or too large kind is undefined.
    return kind >= 0 && kind < kMarkerTypeCount && (kGeneratedRegionKinds & (1u << kind)) != 0;
}

void GenerateMarkers(const TMarkerGenerationConfig& config, TAudioObject* document)
{
    if (!document)
        return;
    const std::vector<TPlannedMarker> planned = Plan(config, *document);
    if (planned.empty())
        return;
    auto* wave = qobject_cast<TWave*>(document);
    // TODO(montage): insert into a montage, pair by pair, with the CD-track preparation of its start and splice
    // markers.
    if (!wave)
        return;
    const TScopedWaveTransaction transaction(*wave, kMarkersAddedKind);
    bool added = false;
    for (const TPlannedMarker& marker : planned) {
        const EMarkerType kind = EMarkerType(marker.kind);
        // The search also sees markers inserted earlier in this loop, so planned markers that
        // share a position, as with a gap of zero, end up as one.
        if (wave->GetMarkers().FindAt(marker.position, KindMask(kind)))
            continue;
        wave->MutableMarkers().InsertMarker(MakeRef<TMarker>(marker.name, QString(), marker.position, kind));
        wave->ShowMarkerKindFamily(kind);
        added = true;
    }
    if (added)
        NotifyMarkersChanged(*wave);
}
