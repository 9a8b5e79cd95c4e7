/*
 * Tests that the wave preferences survive saving and loading, including values kept outside
 * gWavePreferences, such as the resampling quality and the edit cursor mode. The preferences are
 * global, so the fixture saves them before each test and loads them back after it.
 */
#include "audio/values/wave_options.h"
#include "audio/values/wave_preferences.h"
#include "audio/values/wave_preferences_setting.h"
#include "components/dsp/resampling/sample_rate_converter.h"

namespace {

class WavePreferences : public testing::Test {
protected:
    void TearDown() override { Load(m_before); }

    QByteArray Save()
    {
        TTaggedOutputStream output(ETaggedEncoding::Binary, "Test");
        m_setting.WriteToStream(output);
        return output.ToByteArray();
    }

    void Load(const QByteArray& bytes)
    {
        TTaggedInputStream input(ETaggedEncoding::Binary, bytes);
        m_setting.ReadFromStream(input);
    }

    TAutoSetting_WavePref m_setting;
    // Must be declared after m_setting, which Save already uses while this member is initialized.
    const QByteArray m_before = Save();
};

TEST_F(WavePreferences, ComeBackWithTheValuesThatLiveElsewhere)
{
    gWavePreferences.allowRf64 = false;
    gWavePreferences.numBitsInTempFiles = -64;
    gWavePreferences.waveChannelThresholdToOpenOverview = INT32_MAX;
    gWavePreferences.defFadeShape = EFadeShape::Sinusoid;
    Wave::SetEditCursorMode(Wave::EEditCursorMode::AllChannels);
    TSampleRateConverter::SetDefaultQuality(1);
    const TWavePreferences changed = gWavePreferences;
    const QByteArray saved = Save();

    Load(m_before);
    // Holds only if the preferences were at their defaults when the fixture was built.
    EXPECT_EQ(gWavePreferences, TWavePreferences());
    // This snapshot must keep its cursor mode when the next Load changes the current options.
    const auto held = Wave::Options();

    Load(saved);
    EXPECT_EQ(gWavePreferences, changed);
    EXPECT_EQ(TSampleRateConverter::DefaultQuality(), 1);
    EXPECT_EQ(Wave::Options()->waveEditCursorMode, Wave::EEditCursorMode::AllChannels);
    EXPECT_EQ(held->waveEditCursorMode, Wave::EEditCursorMode::SelectedChannels);
}

TEST_F(WavePreferences, MissingAndRetiredValues)
{
    // Differs from the default, so the last check shows that a missing tag restores 10526 instead
    // of keeping the old value.
    gWavePreferences.magnetMask = 0;
    TTaggedOutputStream output(ETaggedEncoding::Binary, "Test");
    output.WriteInt32(2, "ScrollOnPlay");
    // A stored depth of 16 is turned into -32 on reading.
    output.WriteInt32(16, "NumBitsInTempFiles");
    Load(output.ToByteArray());

    EXPECT_EQ(gWavePreferences.scrollOnPlay, EScrollOnPlay::Scroll);
    EXPECT_EQ(gWavePreferences.numBitsInTempFiles, -32);
    EXPECT_EQ(gWavePreferences.magnetMask, 10526u);
}

} // namespace
