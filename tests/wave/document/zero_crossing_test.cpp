/*
 * Checks the search for zero crossings and the snapping of a selection to them. A helper writes a
 * few values into an otherwise constant mono wave, so that the crossing's frame is known exactly.
 * The search gives back its start position when it finds nothing, and its reach depends on a
 * global preference in milliseconds.
 */
#include "audio/files/creating/create_audio_file.h"
#include "audio/files/objects/audio_file.h"
#include "audio/values/wave_preferences.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "support/environment.h"
#include "wave/document/wave.h"
#include "wave/document/zero_crossing.h"

namespace {

// A mono wave at 44100 Hz of 2000 frames of -100, but for the 16-bit values given from frame 997 on.
TRef<TWave> WaveWithValues(std::initializer_list<int> values, int fill = -100)
{
    TChannelBuffers<double> buffer(1, 2000);
    for (int i = 0; i < 2000; ++i)
        buffer[0][i] = fill / 32768.0;
    // The listed values sit on frames 997 to 1001, for example -1 on 999, 0 on 1000 and 2 on 1001.
    int frame = 997;
    for (const int value : values)
        buffer[0][frame++] = value / 32768.0;
    TSamplePattern pattern = kMonoSamplePattern;
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    return TRef<TWave>(new TWave(CreateAudioFileFromBuffer(buffer, -1, pattern), {}));
}

TEST(ZeroCrossing, FindsTheFrameBeforeARisingCrossing)
{
    const TRef<TWave> wave = WaveWithValues({-5, -3, -1, 0, 2});
    const TWaveReadContext& content = wave->Content();
    // The step from -1 to 0 lies between 999 and 1000, and the frame before it is reported.
    EXPECT_EQ(FindZeroCrossingInDocument(content, ECrossingKind::Rising, 998, 1, 1999, 0), 999);
    EXPECT_EQ(wave->FindZeroCrossing(998, -1, true), 999);
    EXPECT_EQ(FindZeroCrossingInDocument(content, ECrossingKind::Any, 998, 1, 1999, 0), 1000) << "an exact zero";
    // Backward from 1001 the reading order falls from 2 to 0, which is a rising crossing in time.
    EXPECT_EQ(FindZeroCrossingInDocument(content, ECrossingKind::Rising, 1001, 1, 0, 0), 1001);
}

TEST(ZeroCrossing, ReturnsTheStartWhenNothingIsFound)
{
    const TRef<TWave> wave = WaveWithValues({-5, -3, -1, 0, 2});
    const TWaveReadContext& content = wave->Content();
    EXPECT_EQ(FindZeroCrossingInDocument(content, ECrossingKind::Rising, 998, 1, 998, 0), 998) << "at its limit";
    EXPECT_EQ(FindZeroCrossingInDocument(content, ECrossingKind::Rising, 998, 2, 1999, 0), 998) << "no such channel";
    // Past frame 1001 the wave stays at -100, so nothing crosses.
    EXPECT_EQ(FindZeroCrossingInDocument(content, ECrossingKind::Rising, 1500, 1, 1999, 0), 1500) << "audio ends";

    // The preference is shared by the whole program and is put back at the end. A crossing needs
    // two frames, so a range of 0 finds none.
    const int range = std::exchange(gWavePreferences.snapScanRange, 0);
    EXPECT_EQ(FindZeroCrossingInDocument(content, ECrossingKind::Rising, 998, 1, 1999, 0), 998) << "one frame read";
    gWavePreferences.snapScanRange = 1;
    // One millisecond reaches 44 frames, to about 944, short of the crossing at 999.
    EXPECT_EQ(FindZeroCrossingInDocument(content, ECrossingKind::Rising, 900, 1, 1999, 0), 900) << "44 frames only";
    gWavePreferences.snapScanRange = range;
}

TEST(ZeroCrossing, SnapsTheSelectionOnlyInTheWaveform)
{
    const TRef<TWave> wave = WaveWithValues({-5, -3, -1, 0, 2});
    wave->SetSelectedRange(990, 1990, 1, true);
    SnapSelectionToZeroCrossings(*wave, true, true, 1, 0);
    EXPECT_EQ(wave->GetSelectedRange().start, 990) << "a spectrogram keeps the selection";
    // From 1990 back to 1001 is 989 frames, well inside the 2205 that 50 ms hold.
    SnapSelectionToZeroCrossings(*wave, false, true, 0, -1);
    EXPECT_EQ(wave->GetSelectedRange().start, 990);
    EXPECT_EQ(wave->GetSelectedRange().end, 1001) << "searched backward, within 50 ms";
    SnapSelectionToZeroCrossings(*wave, true, false, 0, 1);
    EXPECT_EQ(wave->GetSelectedRange().start, 999);
}

} // namespace
