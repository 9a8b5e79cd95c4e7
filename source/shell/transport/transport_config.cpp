/*
 * Holds the choices for guided playback as a storable preset, and keeps the application's global
 * transport settings with the code that loads and saves them. A single field or key list serves
 * both directions: the stream passed in decides whether values are read or written. The two global
 * configurations must exist before stored values are read into them, so reading creates them
 * itself if that has not happened. The accessors at the end hand out the globals directly, so what
 * a caller changes there is what the next save writes.
 */
#include "shell/transport/transport_config.h"

#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "shell/transport/save_transport_preset.h"

#include <QCoreApplication>

TTransportConfig::TTransportConfig() : TAbstractPreset("Transport", "Presets/Transport") {}

// The order and the widths of the file form; reading takes each field's current value as its default.
template <class Stream, class Self>
void TTransportConfig::Fields(Stream& stream, Self& self)
{
    stream.Field(self.m_speed, "spe");
    stream.Field(self.m_playAnchor, "anc");
    stream.Field(self.m_navigationAnchors, "nan");
    stream.Field(self.m_playRange, "ran");
    stream.Field(self.m_wrapAnchors, "wra");
    stream.Field(self.m_autoPlayAnchor, "aup");
    stream.Field(self.m_autoPlayRange, "aur");
    stream.Field(self.m_moveCursorBack, "mcb");
    stream.Field(self.m_moveCursorBackForLocalPlayback, "mbl");
    stream.Field(self.m_skipMode, "ski");
    stream.Field(self.m_loop, "loo");
    stream.Field(self.m_preRollTime, "pri");
    stream.Field(self.m_postRollTime, "tri");
    stream.Field(self.m_preRoll, "pre");
    stream.Field(self.m_postRoll, "pos");
    stream.Field(self.m_loopCount, "nlo");
    stream.Field(self.m_timeUnit, "tu");
    stream.Field(self.m_playOnSelect, "apl");
    stream.Field(self.m_restoreOnStop, "ros");
    stream.Field(self.m_autoPlay, "are");
    // Stored like the rest although Differs skips it, so a change of this option alone does not
    // make two presets count as different.
    stream.Field(self.m_spaceBarPlaysFromAnchor, "usb");
    stream.Field(self.m_precedencePlaySelectedTimeRange, "ppt");
    stream.Field(self.m_autoSolo, "aus");
    stream.Field(self.m_preRollForPlayRange, "p1");
    stream.Field(self.m_preRollForPlayFrom, "p2");
    stream.Field(self.m_preRollForPlayTo, "p3");
    stream.Field(self.m_postRollForPlayRange, "p4");
    stream.Field(self.m_postRollForPlayFrom, "p5");
    stream.Field(self.m_postRollForPlayTo, "p6");
}

bool TTransportConfig::Differs(const TTransportConfig& o) const
{
    // An automatic anchor makes the stored code irrelevant: with m_autoPlayAnchor on in both,
    // anchors 4 and 8 pass as equal; with it off in both they differ. The switches are compared
    // first, so the second half may look at this object's switch alone.
    if (m_autoPlayAnchor != o.m_autoPlayAnchor || (!m_autoPlayAnchor && m_playAnchor != o.m_playAnchor))
        return true;
    if (m_autoPlayRange != o.m_autoPlayRange || (!m_autoPlayRange && m_playRange != o.m_playRange))
        return true;
    // std::tie holds references, so the parameter has to be a reference too; a copy would be gone
    // before the tuples are compared. A new field takes part in the comparison only once it is
    // added here.
    const auto values = [](const TTransportConfig& c) {
        return std::tie(c.m_speed, c.m_navigationAnchors, c.m_wrapAnchors, c.m_moveCursorBack,
                        c.m_moveCursorBackForLocalPlayback, c.m_skipMode, c.m_loop, c.m_preRollTime, c.m_postRollTime,
                        c.m_preRoll, c.m_postRoll, c.m_loopCount, c.m_timeUnit, c.m_playOnSelect, c.m_restoreOnStop,
                        c.m_autoPlay, c.m_precedencePlaySelectedTimeRange, c.m_autoSolo, c.m_preRollForPlayRange,
                        c.m_preRollForPlayFrom, c.m_preRollForPlayTo, c.m_postRollForPlayRange, c.m_postRollForPlayFrom,
                        c.m_postRollForPlayTo);
    };
    return values(*this) != values(o);
}

void TTransportConfig::AssignFrom(const TTransportConfig& other)
{
    if (&other != this)
        *this = other;
}

int TTransportConfig::ap_compare(const TAbstractPreset& other, int) const
{
    const auto* theirs = dynamic_cast<const TTransportConfig*>(&other);
    if (!theirs)
        return kOtherKind;
    return Differs(*theirs) ? kDifferent : kSame;
}

std::unique_ptr<TAbstractPreset> TTransportConfig::ap_clone() const
{
    return std::make_unique<TTransportConfig>(*this);
}

std::unique_ptr<TAbstractPreset> TTransportConfig::ap_createDefault(int, int* status) const
{
    if (status)
        *status = 0;
    return std::make_unique<TTransportConfig>();
}

// Assigns a fresh object over the whole preset, base part included. The play range becomes 0 here,
// not the 2 that MakeApplicationConfig sets.
bool TTransportConfig::ap_resetToDefault(int, int)
{
    *this = TTransportConfig();
    return true;
}

void TTransportConfig::ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index) const
{
    // Opened first and kept to the end of the call, so that the base part and the fields belong to
    // this chunk; ap_readContents takes them in the same order.
    const auto chunk = out.Chunk(tag, index);
    WriteBase(out, flags, "bas", index);
    Fields(out, *this);
}

bool TTransportConfig::ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    // Nothing has been assigned yet, so without the chunk the preset keeps its values and the
    // caller learns of it from false.
    if (!chunk)
        return false;
    ReadBase(in, flags, "bas", index);
    Fields(in, *this);
    return true;
}

// The untitled and the default title are one text for transport presets.
QString TTransportConfig::ap_defaultName() const
{
    return QCoreApplication::translate("TTransportConfig", "Untitled");
}

QString TTransportConfig::ap_fallbackTitle() const
{
    return ap_defaultName();
}

bool TTransportConfig::ap_askSaveFile(QWidget* parent, const char* extension, const TFileName& presetFolder,
                                      const QString& proposedName, TSavePresetRequest& request)
{
    return TSaveTransportPreset::Run(parent, *this, extension, presetFolder, proposedName, request);
}

namespace {

std::unique_ptr<TTransportConfig> gWaveConfig;
std::unique_ptr<TTransportConfig> gMontageConfig;
// ReadFromStream repeats these values as the defaults for missing keys; change both together.
std::array<qint32, 6> gRollTimes = {1000, 3000, 10000, 1000, 3000, 10000};
bool gShowPlaybackRange = true;
bool gShowPlaybackAnchor = true;
bool gShowPlaybackRollTimes = true;
bool gShowTransportExtension = false;

// An application configuration starts with the time selection as its range, where a plain preset
// starts with none.
std::unique_ptr<TTransportConfig> MakeApplicationConfig()
{
    auto config = std::make_unique<TTransportConfig>();
    config->m_playRange = 2;
    return config;
}

// Both configurations live from the loading of the settings to their saving.
class TAutoSetting_A_TransportConfig final : public TAutoSetting {
public:
    TAutoSetting_A_TransportConfig() : TAutoSetting(200, "A_TransportConfig", ESettingKind::Lifetime) {}

protected:
    // CreateConfigs replaces both objects, so running this after TAutoSetting_Transport has read
    // would discard the stored values.
    void FreeInit() override { TransportSettings::CreateConfigs(); }
    void FreeDeinit() override
    {
        gWaveConfig.reset();
        gMontageConfig.reset();
    }
};

void ReadConfig(TTaggedInputStream& stream, TTransportConfig* config, const char* chunk)
{
    if (!config)
        return;
    // A missing chunk is no error: the result is dropped and the configuration stays as it was,
    // apart from the range rule below.
    config->ap_readContents(stream, 0, chunk);
    // A stored play range of none reads as the time selection, so that one range command is checked.
    if (config->m_playRange == 0)
        config->m_playRange = 2;
}

class TAutoSetting_Transport final : public TAutoSetting {
public:
    TAutoSetting_Transport() : TAutoSetting(200, "Transport") {}

protected:
    void ReadFromStream(TTaggedInputStream& stream) override
    {
        // A missing key leaves its value alone, so the times are set back first and do not carry
        // over from before the read. The four switches are not set back and keep their present
        // values.
        gRollTimes = {1000, 3000, 10000, 1000, 3000, 10000};
        Keys(stream);
        // Both configurations are created and released together, so testing one is enough.
        if (!gWaveConfig)
            TransportSettings::CreateConfigs();
        ReadConfig(stream, gWaveConfig.get(), "transportConfigWave");
        ReadConfig(stream, gMontageConfig.get(), "transportConfigMontage");
    }
    void WriteToStream(TTaggedOutputStream& stream) override
    {
        Keys(stream);
        if (gWaveConfig)
            gWaveConfig->ap_writeContents(stream, 0, "transportConfigWave");
        if (gMontageConfig)
            gMontageConfig->ap_writeContents(stream, 0, "transportConfigMontage");
    }

private:
    template <class Stream>
    static void Keys(Stream& stream)
    {
        stream.Field(gRollTimes[0], "Short-PreRoll");
        stream.Field(gRollTimes[1], "Average-PreRoll");
        stream.Field(gRollTimes[2], "Long-PreRoll");
        stream.Field(gRollTimes[3], "Short-PostRoll");
        stream.Field(gRollTimes[4], "Average-PostRoll");
        stream.Field(gRollTimes[5], "Long-PostRoll");
        stream.Field(gShowPlaybackRange, "ShowPlaybackRange");
        stream.Field(gShowPlaybackAnchor, "ShowPlaybackAnchor");
        stream.Field(gShowPlaybackRollTimes, "ShowPlaybackRollTimes");
        stream.Field(gShowTransportExtension, "ShowTransportExtension");
    }
};

TTransportBarSettings gBarSettings;

class TAutoSetting_TransportBar final : public TAutoSetting {
public:
    TAutoSetting_TransportBar() : TAutoSetting(200, "TransportBar") {}

protected:
    void ReadFromStream(TTaggedInputStream& stream) override
    {
        // A missing switch reads as on.
        gBarSettings.audioProcessingLoadBarVisible = gBarSettings.timeLabelVisible = true;
        // The two placement values are not reset, so a missing key leaves what they hold, at
        // program start 3 and 2.
        Keys(stream, gBarSettings);
    }
    void WriteToStream(TTaggedOutputStream& stream) override { Keys(stream, gBarSettings); }

private:
    template <class Stream, class Values>
    static void Keys(Stream& stream, Values& values)
    {
        stream.Field(values.position, "Position");
        stream.Field(values.positionH, "PositionH");
        stream.Field(values.audioProcessingLoadBarVisible, "audioProcessingLoadBarVisible");
        stream.Field(values.timeLabelVisible, "timeLabelVisible");
    }
};

// Defined below the globals they work on: within one source file construction runs from top to
// bottom and destruction the other way, so the values outlive these objects.
TAutoSetting_A_TransportConfig gTransportConfigSetting;
TAutoSetting_Transport gTransportSetting;
TAutoSetting_TransportBar gTransportBarSetting;

} // namespace

TTransportBarSettings& TTransportBarSettings::Get()
{
    return gBarSettings;
}

namespace TransportSettings {

TTransportConfig* WaveConfig()
{
    return gWaveConfig.get();
}

TTransportConfig* MontageConfig()
{
    return gMontageConfig.get();
}

// Deletes the former objects, so a pointer obtained from WaveConfig or MontageConfig before this
// call must not be used after it; fetch it again.
void CreateConfigs()
{
    gWaveConfig = MakeApplicationConfig();
    gMontageConfig = MakeApplicationConfig();
}

std::array<qint32, 6>& RollTimes()
{
    return gRollTimes;
}

bool& ShowPlaybackRange()
{
    return gShowPlaybackRange;
}

bool& ShowPlaybackAnchor()
{
    return gShowPlaybackAnchor;
}

bool& ShowPlaybackRollTimes()
{
    return gShowPlaybackRollTimes;
}

bool& ShowTransportExtension()
{
    return gShowTransportExtension;
}

} // namespace TransportSettings
