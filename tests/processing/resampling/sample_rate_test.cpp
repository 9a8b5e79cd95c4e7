/*
 * Converts a one-second sine from 44100 to 48000 Hz and checks pitch, level, length and marker
 * position, then undoes the conversion and expects the old state back exactly. The pitch comes
 * from interpolated zero crossings, which resolve far less than one frame. The second half drives
 * the modal rate dialog through queued answers and checks when it reports a new rate.
 */
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/markers/marker_types.h"
#include "processing/resampling/sample_rate_dialog.h"
#include "processing/test_waves.h"
#include "support/framework/modal_answers.h"
#include "support/pictures.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// The frequency of a sine found from its zero crossings upwards, in cycles per frame.
double CyclesPerFrame(const std::vector<float>& samples, size_t from, size_t to)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from; i + 1 < to; ++i) {
        if (samples[i] < 0 && samples[i + 1] >= 0) {
            // Linear interpolation between the two samples: -0.1 followed by 0.3 crosses at i +
            // 0.25. The divisor can't be zero, as the first sample is negative and the second is
            // not.
            const double at = double(i) + samples[i] / (samples[i] - samples[i + 1]);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    // n crossings enclose n - 1 periods. With fewer than two there is no distance to divide by, so
    // the result is 0.
    return crossings > 1 ? (crossings - 1) / (last - first) : 0;
}

} // namespace

TEST(SampleRateConversion, KeepsTheFrequencyAndTheLengthOfASineAndScalesMarkers)
{
    TRef<TWave> wave =
        MakeWave(2, 44100, 44100, [](int c, int i) { return 0.5 * std::sin(2 * M_PI * 1000.0 * i / 44100.0); });
    {
        // The inner scope closes the marker's transaction before the conversion begins its own.
        TScopedWaveTransaction transaction(*wave, kNewMarkerKind);
        wave->MutableMarkers().InsertMarker(MakeRef<TMarker>(QString(), QString(), 22050, EMarkerType::kGeneric));
    }
    const std::vector<float> before = ChannelSamples(*wave, 0);
    ConvertWaveSampleRate(*wave, 48000, 3);
    EXPECT_EQ(wave->GetSamplePattern().sampleRate, 48000);
    EXPECT_NEAR(double(wave->GetLength()), 48000.0, 1.0);
    const std::vector<float> after = ChannelSamples(*wave, 1);
    ASSERT_EQ(after.size(), size_t(wave->GetLength()));
    // The first and last 2000 frames or so are left out, so the ends of the signal do not affect
    // the measurement.
    EXPECT_NEAR(CyclesPerFrame(after, 2000, 46000) * 48000.0, 1000.0, 0.05);
    float peak = 0;
    for (size_t i = 2000; i < 46000; ++i)
        peak = std::max(peak, std::abs(after[i]));
    EXPECT_NEAR(peak, 0.5f, 1e-3);
    // The marker keeps its time: 22050 × 48000 / 44100 = 24000.
    EXPECT_EQ(wave->GetMarkers().At(0).Position(), 24000);
    EXPECT_EQ(wave->VersionControl().Repository().Entries().back().label, "Resample");

    // A single undo must bring back rate, samples and marker position together, while the marker
    // inserted earlier stays.
    ASSERT_TRUE(wave->MutableVersionControl().Repository().Undo());
    EXPECT_EQ(wave->GetSamplePattern().sampleRate, 44100);
    EXPECT_EQ(ChannelSamples(*wave, 0), before);
    EXPECT_EQ(wave->GetMarkers().At(0).Position(), 22050);
}

TEST(SampleRateDialog, AcceptingAtOnceKeepsTheRateThatWasGiven)
{
    int rate = 0;
    {
        TModalAnswers user;
        user.Then<TSampleRateDialog>([](TSampleRateDialog& dialog) {
            EXPECT_GE(dialog.m_sampleRate->findData(44100), 0) << "the mandatory rate is listed";
            dialog.accept();
        });
        // The rate is still 0 after accepting, and an unchanged rate counts as no answer.
        EXPECT_FALSE(TSampleRateDialog::AskSampleRate(nullptr, rate, "Rate"));
    }
    EXPECT_EQ(rate, 0);
    rate = 44100;
    TModalAnswers user;
    user.Then<TSampleRateDialog>([](TSampleRateDialog& dialog) {
        EXPECT_EQ(dialog.m_label->text(), "Audio File Sample Rate");
        SavePicture(dialog, "sample_rate");
        dialog.m_sampleRate->setCurrentIndex(dialog.m_sampleRate->findData(96000));
        // setCurrentIndex does not emit activated, which Qt keeps for choices by the user, so the
        // test emits it itself.
        emit dialog.m_sampleRate->activated(dialog.m_sampleRate->currentIndex());
        dialog.accept();
    });
    EXPECT_TRUE(TSampleRateDialog::AskSampleRate(nullptr, rate, "Audio File Sample Rate"));
    EXPECT_EQ(rate, 96000);
}
