/*
 * Compares, saves and restores the preset of the loudness display: its colours, line widths, axes
 * and switches. Records that start from the user's default go through the constructor's mode 2,
 * which loads a shared preset object and copies it; creating and resetting to default both take
 * that way. Writing and reading are matched by tag, so a new field belongs in both of them and in
 * the comparison. The setting object at the end releases the shared preset.
 */
#include "wave/editor/loudness_display_config.h"

#include <memory>

namespace {

/// The user's default preset, loaded again for every record that starts from it.
std::unique_ptr<TLoudnessDisplayConfig> gLoudnessDefault;

const TAutoSetting_LoudnessDisplayConfig gLoudnessDisplaySetting;

// Stores all four channels, alpha included, in one signed 32-bit number; ReadColor reverses the
// cast.
void WriteColor(TTaggedOutputStream& out, const QColor& color, const char* tag)
{
    out.WriteInt32(int32_t(color.rgba()), tag);
}

void ReadColor(TTaggedInputStream& in, QColor& color, const char* tag)
{
    // The current colour is passed as the fallback for a missing tag. fromRgba is needed here
    // because fromRgb would drop the alpha.
    color = QColor::fromRgba(QRgb(in.ReadInt32(int32_t(color.rgba()), tag)));
}

void ReadBool(TTaggedInputStream& in, bool& value, const char* tag)
{
    value = in.ReadBool(value, tag);
}

void ReadInt(TTaggedInputStream& in, int32_t& value, const char* tag)
{
    value = in.ReadInt32(value, tag);
}

} // namespace

TLoudnessDisplayConfig::TLoudnessDisplayConfig(int mode, int* result)
    : TCopyablePreset("LoudnessDisplayConfig", "Presets/LoudnessDisplay")
{
    // The result is 0 unless the user's default was really loaded, then 2.
    if (result)
        *result = 0;
    // In any other mode the fields keep their initial values.
    if (mode != 2)
        return;
    // Created without arguments on purpose: mode 2 here would reach this line again with the
    // pointer still empty and recurse without end.
    if (!gLoudnessDefault)
        gLoudnessDefault = std::make_unique<TLoudnessDisplayConfig>();
    // When loading fails the record keeps its initial values and the result stays 0.
    if (gLoudnessDefault->LoadDefault()) {
        *this = *gLoudnessDefault;
        if (result)
            *result = 2;
    }
}

bool TLoudnessDisplayConfig::operator==(const TLoudnessDisplayConfig& o) const
{
    // The tuple holds references, so nothing is copied for the comparison. A field left out here
    // would let two different presets count as the same.
    const auto fields = [](const TLoudnessDisplayConfig& c) {
        return std::tie(c.colorM, c.colorS, c.colorI, c.colorR, c.colorTP, c.loudnessM, c.loudnessS, c.loudnessI,
                        c.loudnessR, c.truePeak, c.curveSmoothing, c.showMomentaryRange, c.showShortTermRange,
                        c.showTruePeakHotPointsOnly, c.refAxis, c.upperAxis, c.lowerAxis, c.thicknessM, c.thicknessS,
                        c.thicknessI, c.thicknessR, c.thicknessTP, c.colorBack, c.colorSelection, c.refAxisColor,
                        c.upperAxisColor, c.lowerAxisColor, c.refAxisLevel, c.upperAxisLevel, c.lowerAxisLevel,
                        c.momentaryRangeTransp, c.shortTermRangeTransp, c.shortTermInertia, c.momentaryInertia);
    };
    return fields(*this) == fields(o);
}

int TLoudnessDisplayConfig::ap_compare(const TAbstractPreset& other, int) const
{
    // A preset of another class gives a null pointer and is reported as another kind, not as
    // different.
    const auto* theirs = dynamic_cast<const TLoudnessDisplayConfig*>(&other);
    if (!theirs)
        return kOtherKind;
    return *this == *theirs ? kSame : kDifferent;
}

// A record is returned even when the user's default couldn't be loaded; the status tells which,
// with 2 for loaded and 0 for initial values. The caller owns it.
std::unique_ptr<TAbstractPreset> TLoudnessDisplayConfig::ap_createDefault(int, int* status) const
{
    int result = 0;
    auto record = std::make_unique<TLoudnessDisplayConfig>(2, &result);
    if (status)
        *status = result;
    return record;
}

// Reports success in either case: without a loadable default the fields go back to their initial
// values.
bool TLoudnessDisplayConfig::ap_resetToDefault(int, int)
{
    *this = TLoudnessDisplayConfig(2);
    return true;
}

void TLoudnessDisplayConfig::ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index) const
{
    // Kept in a named variable so that the chunk object lives until the last field is written; a
    // temporary would end at once.
    const auto chunk = out.Chunk(tag, index);
    WriteBase(out, flags, "bas", index);
    WriteColor(out, colorM, "cml");
    WriteColor(out, colorS, "csl");
    WriteColor(out, colorI, "cil");
    WriteColor(out, colorR, "clr");
    WriteColor(out, colorTP, "ctp");
    WriteColor(out, colorBack, "cb");
    WriteColor(out, colorSelection, "cs");
    out.WriteInt32(thicknessM, "thM");
    out.WriteInt32(thicknessS, "thS");
    out.WriteInt32(thicknessI, "thI");
    out.WriteInt32(thicknessR, "thR");
    out.WriteInt32(thicknessTP, "thT");
    out.WriteBool(loudnessM, "slM");
    out.WriteBool(loudnessS, "slS");
    out.WriteBool(loudnessI, "slI");
    out.WriteBool(loudnessR, "slR");
    out.WriteBool(truePeak, "slT");
    out.WriteBool(showTruePeakHotPointsOnly, "tpo");
    WriteColor(out, refAxisColor, "rac");
    WriteColor(out, upperAxisColor, "uac");
    WriteColor(out, lowerAxisColor, "lac");
    out.WriteBool(refAxis, "ra");
    out.WriteBool(upperAxis, "ua");
    out.WriteBool(lowerAxis, "la");
    out.WriteInt32(refAxisLevel, "ral");
    out.WriteInt32(upperAxisLevel, "ual");
    out.WriteInt32(lowerAxisLevel, "lal");
    out.WriteBool(curveSmoothing, "csm");
    out.WriteBool(showMomentaryRange, "smr");
    out.WriteBool(showShortTermRange, "ssr");
    out.WriteInt32(momentaryRangeTransp, "mrt");
    out.WriteInt32(shortTermRangeTransp, "srt");
    // The momentary inertia goes under "sti" and the short-term one under "mti", as stored files have them.
    out.WriteInt32(momentaryInertia, "sti");
    out.WriteInt32(shortTermInertia, "mti");
}

bool TLoudnessDisplayConfig::ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    // Without the chunk no field is touched.
    if (!chunk)
        return false;
    ReadBase(in, flags, "bas", index);
    // Each read passes the field's present value as the fallback, so a record from before a tag
    // existed keeps what the field held.
    ReadColor(in, colorM, "cml");
    ReadColor(in, colorS, "csl");
    ReadColor(in, colorI, "cil");
    ReadColor(in, colorR, "clr");
    ReadColor(in, colorTP, "ctp");
    ReadColor(in, colorBack, "cb");
    ReadColor(in, colorSelection, "cs");
    ReadInt(in, thicknessM, "thM");
    ReadInt(in, thicknessS, "thS");
    ReadInt(in, thicknessI, "thI");
    ReadInt(in, thicknessR, "thR");
    ReadInt(in, thicknessTP, "thT");
    ReadBool(in, loudnessM, "slM");
    ReadBool(in, loudnessS, "slS");
    ReadBool(in, loudnessI, "slI");
    ReadBool(in, loudnessR, "slR");
    ReadBool(in, truePeak, "slT");
    ReadBool(in, showTruePeakHotPointsOnly, "tpo");
    ReadColor(in, refAxisColor, "rac");
    ReadColor(in, upperAxisColor, "uac");
    ReadColor(in, lowerAxisColor, "lac");
    ReadBool(in, refAxis, "ra");
    ReadBool(in, upperAxis, "ua");
    ReadBool(in, lowerAxis, "la");
    ReadInt(in, refAxisLevel, "ral");
    ReadInt(in, upperAxisLevel, "ual");
    ReadInt(in, lowerAxisLevel, "lal");
    ReadBool(in, curveSmoothing, "csm");
    ReadBool(in, showMomentaryRange, "smr");
    ReadBool(in, showShortTermRange, "ssr");
    ReadInt(in, momentaryRangeTransp, "mrt");
    ReadInt(in, shortTermRangeTransp, "srt");
    // Has to mirror the crossed tags of the writer. Straightening only one side would swap the two
    // inertia values of every stored preset.
    ReadInt(in, momentaryInertia, "sti");
    ReadInt(in, shortTermInertia, "mti");
    return true;
}

void TLoudnessDisplayConfig::ReleaseSharedDefault()
{
    // Releasing is not final: the next record built in mode 2 creates the shared object again.
    gLoudnessDefault.reset();
}

TAutoSetting_LoudnessDisplayConfig::TAutoSetting_LoudnessDisplayConfig()
    : TAutoSetting(200, "LoudnessDisplayConfig", ESettingKind::Lifetime)
{
}

// The setting carries no values of its own; this release is its whole task.
void TAutoSetting_LoudnessDisplayConfig::FreeDeinit()
{
    TLoudnessDisplayConfig::ReleaseSharedDefault();
}
