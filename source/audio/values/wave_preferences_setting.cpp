/*
 * Moves the audio-file preferences between the settings stream and the places where they live at
 * run time: the global record, the converter's default quality and the shared wave options. One
 * list of keys serves both directions, so reading and writing cannot drift apart. Reading fills a
 * local record, corrects it and only then publishes it; writing gathers the current values into
 * such a record and sends it out.
 */
#include "audio/values/wave_preferences_setting.h"

#include "audio/values/wave_options.h"
#include "audio/values/wave_preferences.h"
#include "components/dsp/resampling/sample_rate_converter.h"
#include "qtx/application/application.h"

// Initialized at compile time, so static initializers elsewhere can read the defaults at any point
// of start-up.
constinit TWavePreferences gWavePreferences;

namespace {

/// The preferences together with those that live elsewhere.
struct TStoredPreferences {
    TWavePreferences values;
    // This and the next two members start from the values in use. Both callers initialize only the
    // first member, so on writing these are the values to store, and on reading they are what a
    // missing key leaves in place.
    int32_t sampleRateQuality = TSampleRateConverter::DefaultQuality();
    bool playFocusedChannels = Wave::Options()->playFocusedChannels;
    int32_t editCursorMode = int32_t(Wave::Options()->waveEditCursorMode);
};

// Instantiated once for the input and once for the output stream. The strings are the stored names
// and need not match the members, as with "Riff-64" or "Magnet-Mask2"; renaming a member is
// harmless, while changing a string cuts the link to values already stored.
void Fields(auto& stream, TStoredPreferences& stored)
{
    TWavePreferences& values = stored.values;
    stream.Field(values.restrictMarkerLinesToChannels, "restrictMarkerLinesToChannels");
    stream.Field(values.backgroundFileSaving, "BackgroundFileSaving");
    stream.Field(values.allowRf64, "Riff-64");
    stream.Field(values.writeRiffMarkers, "WriteRiffMarkers");
    stream.Field(values.writeBwfMarkers, "WriteBwfMarkers");
    stream.Field(values.writeMrkMarkers, "WriteMrkMarkers");
    stream.Field(values.writePeakFiles, "WritePeakFiles");
    stream.Field(values.deletePeakFiles, "DeletePeakFiles");
    stream.Field(stored.sampleRateQuality, "SampleRateQuality");
    stream.Field(values.numBitsInTempFiles, "NumBitsInTempFiles");
    stream.Field(values.allowDualMonoOpen, "AllowDualMonoOpen");
    stream.Field(values.defSampleRate, "DefSampleRate");
    stream.Field(values.padAudioFiles, "PadAudioFiles");
    stream.Field(values.indPeakFilePath, "IndPeakFilePath");
    stream.Field(values.warnOnMalformedHeader, "WarnOnMalformedHeader");
    stream.Field(values.processAllIfNoSelection, "ProcessAllIfNoSelection");
    stream.Field(values.clearUndoAfterSavingWave, "ClearUndoAfterSavingWave");
    stream.Field(values.defFadeTimeAsMs, "DefFadeTimeAsMs");
    stream.Field(values.defFadeShape, "DefFadeShape");
    stream.Field(values.scrubberOnlyForPlayTool, "ScrubberOnlyForPlayTool");
    stream.Field(stored.playFocusedChannels, "playFocusedChannels");
    stream.Field(stored.editCursorMode, "waveEditCursorMode");
    stream.Field(values.scrubberDelay, "ScrubberDelay");
    stream.Field(values.interpolatedWaveZoomedCurve, "InterpolatedWaveZoomedCurve");
    stream.Field(values.saveWaveSettings, "SaveWaveSettings");
    stream.Field(values.saveWaveSettingsInd, "SaveWaveSettingsInd");
    stream.Field(values.noSnapIfHyperZoom, "NoSnapIfHyperZoom");
    stream.Field(values.snapScanRange, "SnapScanRange");
    stream.Field(values.openWaveSec, "OpenWaveSec");
    stream.Field(values.displayWholeWave, "DisplayWholeWave");
    stream.Field(values.rangeIndicatorOnWaveform, "rangeIndicatorOnWaveform");
    stream.Field(values.openWaveWithOverView, "OpenWaveWithOverView");
    stream.Field(values.waveChannelThresholdToOpenOverview, "waveChannelThresholdToOpenOverview");
    stream.Field(values.openWaveWithOverViewInExtraTabGroup, "openWaveWithOverViewInExtraTabGroup");
    stream.Field(values.autoZoomOverview, "AutoZoomOverview");
    stream.Field(values.saveErrorMarkers, "SaveErrorMarkers");
    stream.Field(values.snapToZeroCrossing, "SnapToZeroCrossing");
    stream.Field(values.stopAfterPlaybackScrub, "StopAfterPlaybackScrub");
    stream.Field(values.magnetMask, "Magnet-Mask2");
    stream.Field(values.useWaveUserMagnets, "UseWaveUserMagnets");
    stream.Field(values.scrollOnPlay, "ScrollOnPlay");
    stream.Field(values.displayFileExtensions, "displayFileExtensions");
}

/// A missing key goes back to its default, but for these few, which keep their value.
TWavePreferences ValuesOfMissingKeys()
{
    // Starts from the defaults, not from the values in use: without its key, deletePeakFiles
    // becomes false whatever it was, while useWaveUserMagnets stays as the user has it.
    TWavePreferences values;
    values.restrictMarkerLinesToChannels = gWavePreferences.restrictMarkerLinesToChannels;
    values.numBitsInTempFiles = gWavePreferences.numBitsInTempFiles;
    values.interpolatedWaveZoomedCurve = gWavePreferences.interpolatedWaveZoomedCurve;
    values.waveChannelThresholdToOpenOverview = gWavePreferences.waveChannelThresholdToOpenOverview;
    values.useWaveUserMagnets = gWavePreferences.useWaveUserMagnets;
    return values;
}

void Correct(TWavePreferences& values)
{
    // The enumeration has no name for 2, so a stored 2 is turned into Scroll, which is 3, before
    // other code compares against the named values.
    constexpr auto kRetiredScrollMode = EScrollOnPlay(2);
    if (values.scrollOnPlay == kRetiredScrollMode)
        values.scrollOnPlay = EScrollOnPlay::Scroll;
    // Only the two codes -32 and -64 get through: a stored 24 or 0 becomes -32.
    if (values.numBitsInTempFiles != -64)
        values.numBitsInTempFiles = -32;

    // An acceptance test keeps everything it makes beside its own audio files.
    const TApplication* application = TApplication::GetInstance();
    if (application && !application->GetTesterName().isEmpty())
        values.saveWaveSettingsInd = values.indPeakFilePath = false;
}

TAutoSetting_WavePref gWavePrefSetting;

} // namespace

TAutoSetting_WavePref::TAutoSetting_WavePref() : TAutoSetting(200, "WavePref") {}

void TAutoSetting_WavePref::ReadFromStream(TTaggedInputStream& stream)
{
    // The fallback values must be in place before Fields runs, and the corrections must follow it,
    // since they judge what was read. No global value changes until both are done.
    TStoredPreferences stored{ValuesOfMissingKeys()};
    Fields(stream, stored);
    Correct(stored.values);

    gWavePreferences = stored.values;
    TSampleRateConverter::SetDefaultQuality(stored.sampleRateQuality);
    // The wave options are records that never change, so they are set through their own functions,
    // each of which publishes a new record.
    Wave::SetPlayFocusedChannels(stored.playFocusedChannels);
    Wave::SetEditCursorMode(Wave::EEditCursorMode(stored.editCursorMode));
}

void TAutoSetting_WavePref::WriteToStream(TTaggedOutputStream& stream)
{
    // Works on a copy because Fields takes a record that it may change. The values that live
    // elsewhere come in through the member initializers.
    TStoredPreferences stored{gWavePreferences};
    Fields(stream, stored);
}
