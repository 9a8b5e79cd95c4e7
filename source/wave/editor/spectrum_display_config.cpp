/*
 * Holds the display settings as a copyable preset and takes care of comparing, storing and
 * defaulting them. A record of kind 2 loads the user's default into the shared
 * gSpectrumDisplayDefault and copies it; that object is made on first need and deleted by
 * FreeDeinit. Writing and reading must agree on the tags, and the reader fills gaps with current
 * or built-in values.
 */
#include "wave/editor/spectrum_display_config.h"

TSpectrumDisplayConfig* gSpectrumDisplayDefault = nullptr;

namespace {

const TAutoSetting_SpectrumDisplay gSpectrumDisplaySetting;

/// Equality that counts a NaN as a difference.
bool Same(double a, double b)
{
    return a == b;
}

bool SamePoints(const QGradientStops& a, const QGradientStops& b)
{
    // Copies of a QVector share their buffer until one is changed, so comparing a copied preset
    // usually ends here.
    if (a.constData() == b.constData() && a.size() == b.size())
        return true;
    if (a.size() != b.size())
        return false;
    // Stops are compared by index, so the same stops in another order count as different.
    for (int i = 0; i < a.size(); ++i)
        if (!Same(a[i].first, b[i].first) || a[i].second != b[i].second)
            return false;
    return true;
}

void ReadStop(TTaggedInputStream& in, QGradientStops& points, const char* tag, int index)
{
    // A missing item adds nothing, so the list can end up shorter than the stored count. Missing
    // fields give position 0 and opaque black.
    const auto item = in.Chunk(tag, index);
    if (!item)
        return;
    const double position = in.ReadDouble(0.0, "pos");
    const QRgb color = QRgb(in.ReadInt32(int32_t(qRgba(0, 0, 0, 255)), "col"));
    points.append({position, QColor::fromRgba(color)});
}

} // namespace

QGradientStops MakeDefaultColorPoints()
{
    QGradientStops points;
    points.append({1.0, QColor(Qt::white)});
    // Both bytes of a channel are equal here, so the 8-bit form used in storage loses nothing:
    // 0xBBBB is written as 0xBB and read back as 0xBB times 0x101, again 0xBBBB.
    points.append({0.788, QColor::fromRgba64(0x0000, 0xBBBB, 0xFFFF)});
    points.append({0.654, QColor::fromRgba64(0x0000, 0x3333, 0x8585)});
    points.append({0.0, QColor(Qt::black)});
    return points;
}

TSpectrumDisplayConfig::TSpectrumDisplayConfig(int kind, int* result)
    : TCopyablePreset("SpectrogramDisplayConfig", "Presets/SpectrogramDisplayConfig"),
      colorPoints(MakeDefaultColorPoints())
{
    if (result)
        *result = 0;
    if (kind != 2)
        return;
    // The shared record is made with kind 0, which returns above, so this does not recurse.
    if (!gSpectrumDisplayDefault)
        gSpectrumDisplayDefault = new TSpectrumDisplayConfig();
    // Loaded afresh for each record of kind 2, so a default changed meanwhile is picked up. On
    // failure the built-in values stay and *result remains 0.
    if (gSpectrumDisplayDefault->LoadDefault()) {
        *this = *gSpectrumDisplayDefault;
        if (result)
            *result = 2;
    }
}

bool TSpectrumDisplayConfig::IsDifferent(const TSpectrumDisplayConfig& o) const
{
    return GetChangeLevel(*this, o) != 0;
}

int TSpectrumDisplayConfig::GetChangeLevel(const TSpectrumDisplayConfig& a, const TSpectrumDisplayConfig& b)
{
    // Tested first, so a change of both fftSize and minDb gives 4, while minDb alone gives 2. A
    // new setting must join one of the two tests, or IsDifferent and ap_compare will miss it.
    if (a.fftSize != b.fftSize || a.fftWindow != b.fftWindow || a.cqtBandsPerOctave != b.cqtBandsPerOctave)
        return 4;
    if (a.frequencyScale != b.frequencyScale || a.minDb != b.minDb || a.maxDb != b.maxDb ||
        !SamePoints(a.colorPoints, b.colorPoints) || !Same(a.selectionOpacity, b.selectionOpacity))
        return 2;
    return 0;
}

int TSpectrumDisplayConfig::ap_compare(const TAbstractPreset& other, int) const
{
    const auto* theirs = dynamic_cast<const TSpectrumDisplayConfig*>(&other);
    if (!theirs)
        return kOtherKind;
    return IsDifferent(*theirs) ? kDifferent : kSame;
}

std::unique_ptr<TAbstractPreset> TSpectrumDisplayConfig::ap_createDefault(int, int* status) const
{
    int result = 0;
    auto record = std::make_unique<TSpectrumDisplayConfig>(2, &result);
    if (status)
        *status = result;
    return record;
}

// The context is passed on as the kind: 2 restores the user's default if there is one, other
// values the built-in settings.
bool TSpectrumDisplayConfig::ap_resetToDefault(int context, int)
{
    *this = TSpectrumDisplayConfig(context);
    return true;
}

void TSpectrumDisplayConfig::ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index) const
{
    const auto chunk = out.Chunk(tag, index);
    WriteBase(out, flags, "bas", index);
    out.WriteInt32(fftSize, "fsz");
    out.WriteInt32(fftWindow, "fw");
    out.WriteInt32(cqtBandsPerOctave, "cbo");
    out.WriteInt32(minDb, "mid");
    out.WriteInt32(maxDb, "mad");
    out.WriteInt32(int32_t(frequencyScale), "sca");
    out.WriteDouble(selectionOpacity, "opa");
    // An empty list is stored as no chunk at all, and the reader then puts in the built-in scheme.
    if (colorPoints.isEmpty())
        return;
    const auto points = out.Chunk("cpt");
    out.WriteInt32(int32_t(colorPoints.size()), "cnt");
    for (int i = 0; i < colorPoints.size(); ++i) {
        const auto item = out.Chunk("itm", i);
        out.WriteDouble(colorPoints[i].first, "pos");
        out.WriteInt32(int32_t(colorPoints[i].second.rgba()), "col");
    }
}

bool TSpectrumDisplayConfig::ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    if (!chunk)
        return false;
    ReadBase(in, flags, "bas", index);
    // The current value is the fallback, so a field missing from the stream stays as it was.
    fftSize = in.ReadInt32(fftSize, "fsz");
    fftWindow = in.ReadInt32(fftWindow, "fw");
    cqtBandsPerOctave = in.ReadInt32(cqtBandsPerOctave, "cbo");
    minDb = in.ReadInt32(minDb, "mid");
    maxDb = in.ReadInt32(maxDb, "mad");
    frequencyScale = EFrequencyScale(in.ReadInt32(int32_t(frequencyScale), "sca"));
    selectionOpacity = in.ReadDouble(selectionOpacity, "opa");
    // Unlike the numbers, old colours are not kept when the stream has none: the list is emptied
    // and, if nothing is read, refilled with the defaults.
    colorPoints.clear();
    if (const auto points = in.Chunk("cpt")) {
        const int count = in.ReadCount("cnt");
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                ReadStop(in, colorPoints, "itm", i);
        } else {
            // The older form of the list.
            const int size = in.ReadCount("Siz");
            for (int i = 0; i < size; ++i)
                ReadStop(in, colorPoints, "E", i);
        }
    }
    if (colorPoints.isEmpty())
        colorPoints = MakeDefaultColorPoints();
    return true;
}

TAutoSetting_SpectrumDisplay::TAutoSetting_SpectrumDisplay()
    : TAutoSetting(200, "SpectrumDisplay", ESettingKind::Lifetime)
{
}

void TAutoSetting_SpectrumDisplay::FreeDeinit()
{
    delete gSpectrumDisplayDefault;
    // Cleared so that a later record of kind 2 makes a new object.
    gSpectrumDisplayDefault = nullptr;
}
