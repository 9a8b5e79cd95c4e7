/*
 * Checks how a wave changes its channels and sample rate, takes audio from another wave, and
 * decides about pasting, note frequencies and direct writing. Most tests build small temporary
 * waves and compare which file and file channel a segment plays, not sample values. Edits that
 * bring in another wave's audio run in a scoped transaction on the target, which ends before the
 * results are checked. Where a question may open, a TModalAnswers object has to be alive before
 * the call.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/files/registry/format_choice.h"
#include "audio/metadata/sampler_metadata.h"
#include "audio/values/channels/channel_layouts.h"
#include "support/environment.h"
#include "support/framework/modal_answers.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"

#include <QSignalSpy>

namespace {

TRef<TWave> WaveOf(int64_t frames, int channels, int rate = 44100)
{
    return TWave::CreateTemporary({}, 0, frames, channels, rate, 16);
}

// Which file and file channel a wave channel plays at a frame; -1 for silence.
std::pair<const IAudioFile*, int> SourceAt(const TWave& wave, int channel, int64_t frame)
{
    // value() yields an empty reference for a channel the wave does not have. A missing channel, a
    // frame without a segment and a segment without a file therefore all give the same silent
    // result.
    const TAudioSegmentListRef& list = wave.Content().segmentLists.value(channel);
    const TAbstractAudioFileSegment* segment = list ? list->SegmentAt(frame) : nullptr;
    if (!segment || !segment->file)
        return {nullptr, -1};
    return {segment->file.get(), segment->GetChannel()};
}

TEST(WaveChannels, LayoutChangesRedistributeTheChannels)
{
    const TRef<TWave> stereo = TWave::CreateTemporaryForLayout({}, 0, 1000, EChannelLayout::Stereo, 44100, 16);
    // Remembered before the change, so that the check can tell the original audio from a newly
    // made file.
    const IAudioFile* file = stereo->GetSourceFiles()[0].get();
    TSamplePattern mono = stereo->GetSamplePattern();
    mono.channels.AssignLayout(EChannelLayout(0));
    stereo->ChangeSamplePattern(mono);
    EXPECT_EQ(stereo->GetChannelCount(), 1);
    EXPECT_EQ(SourceAt(*stereo, 0, 10), std::make_pair(file, 0)) << "stereo to mono keeps the left channel";

    const TRef<TWave> single = TWave::CreateTemporaryForLayout({}, 0, 1000, EChannelLayout::Mono, 44100, 16);
    TSamplePattern two = single->GetSamplePattern();
    two.channels.AssignLayout(EChannelLayout(1));
    single->ChangeSamplePattern(two);
    ASSERT_EQ(single->GetChannelCount(), 2);
    // Comparing the two channels with each other demands the same file and the same file channel,
    // which is stricter than equal sound.
    EXPECT_EQ(SourceAt(*single, 1, 10), SourceAt(*single, 0, 10)) << "mono to stereo fills both";
    EXPECT_EQ(single->GetLength(), 1000);
}

TEST(WaveChannels, RateAloneAndItsUndo)
{
    const TRef<TWave> wave = WaveOf(100000, 2, 48000);
    // Frame 48000 at 48000 Hz is exactly one second, which makes the converted position easy to
    // check.
    wave->SetCursorPosition(48000, 0);
    QSignalSpy rate(wave.get(), &TAudioObject::signalUpdatedSampleRate);
    QSignalSpy bits(wave.get(), &TAudioObject::signalUpdatedBitFormat);
    QSignalSpy layout(wave.get(), &TAudioObject::signalChannelLayoutChange);
    // Starting from the wave's own pattern and altering one field means that the bit format and
    // layout signals have no reason to fire.
    TSamplePattern pattern = wave->GetSamplePattern();
    pattern.sampleRate = 44100;
    wave->ChangeSamplePattern(pattern);
    EXPECT_EQ(rate.count(), 1);
    EXPECT_EQ(bits.count(), 0);
    EXPECT_EQ(layout.count(), 0);
    EXPECT_EQ(wave->GetSamplePattern().sampleRate, 44100);

    wave->ChangeSamplePattern(pattern);
    EXPECT_EQ(rate.count(), 1) << "nothing differs: no step";

    // Back to 48000 Hz and forward again: the cursor keeps its time.
    TVersionRepository& history = wave->MutableVersionControl().Repository();
    // Undo and redo each raise the rate signal once more, so the count goes from 1 to 2 to 3.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(wave->GetSamplePattern().sampleRate, 48000);
    EXPECT_EQ(rate.count(), 2);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(wave->GetSamplePattern().sampleRate, 44100);
    // One second is frame 44100 at the new rate; a cursor that kept its frame number would still
    // stand at 48000.
    EXPECT_EQ(wave->GetCursorPosition(), 44100);
    EXPECT_EQ(rate.count(), 3);
}

TEST(WaveChannels, MoveEmptiesTheSourceAndWritesARun)
{
    const TRef<TWave> target = WaveOf(1000, 4);
    const TRef<TWave> source = WaveOf(300, 3);
    const IAudioFile* sourceFile = source->GetSourceFiles()[0].get();
    {
        TScopedWaveTransaction transaction(*target, kExternalEditKind);
        // The mask has bits 0 and 2 set, yet the checks below expect channels 0, 1 and 2 from the
        // source: its three channels land as an unbroken run. Channel 3 lies beyond the run and
        // keeps its own audio.
        target->MoveChannelsFrom(100, 0b101, *source, 0);
    }
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_EQ(SourceAt(*target, channel, 150), std::make_pair(sourceFile, channel)) << channel;
    EXPECT_NE(SourceAt(*target, 3, 150).first, sourceFile);
    // The 300 frames overwrite 100 to 399. Had they been inserted, the length would be 1300.
    EXPECT_EQ(target->GetLength(), 1000);
    EXPECT_EQ(source->GetLength(), 0);
}

TEST(WaveChannels, ReplaceMatchesBySpeaker)
{
    const TRef<TWave> target = WaveOf(1000, 4);
    const TRef<TWave> source = WaveOf(50, 2);
    const IAudioFile* sourceFile = source->GetSourceFiles()[0].get();
    {
        TScopedWaveTransaction transaction(*target, kExternalEditKind);
        // Mask 0b1100 picks target channels 2 and 3, which receive source channels 0 and 1. The
        // checks look at frame 120, because the source has 50 frames and so reaches only from 100
        // to 149.
        target->ReplaceRangeFromWave(*source, 0, {100, 199, 0b1100});
    }
    EXPECT_EQ(SourceAt(*target, 2, 120), std::make_pair(sourceFile, 0));
    EXPECT_EQ(SourceAt(*target, 3, 120), std::make_pair(sourceFile, 1));
    EXPECT_NE(SourceAt(*target, 0, 120).first, sourceFile);
    EXPECT_EQ(source->GetLength(), 50) << "the source stays as it was";
}

} // namespace

namespace {

TEST(WaveServices, PasteOfAnotherRateAsksOnce)
{
    const TRef<TWave> destination = WaveOf(100, 2, 44100);
    // Nobody is there to answer yet, so equal rates have to pass without a question.
    EXPECT_TRUE(TWave::ConfirmPasteSampleRate(*destination, *WaveOf(100, 2, 44100)));
    const TRef<TWave> other = WaveOf(100, 2, 48000);
    {
        TModalAnswers user;
        user.Click(QMessageBox::No);
        EXPECT_FALSE(TWave::ConfirmPasteSampleRate(*destination, *other));
        ASSERT_EQ(user.Texts().size(), 1u);
        EXPECT_TRUE(user.Texts()[0].contains("different sample rate"));
    }
    // The earlier No must not be remembered: the same two waves have to ask again, and a queued
    // answer that stays unused fails the test.
    TModalAnswers user;
    user.Click(QMessageBox::Yes);
    EXPECT_TRUE(TWave::ConfirmPasteSampleRate(*destination, *other));
}

TEST(WaveServices, MusicKeyFrequency)
{
    const TRef<TWave> wave = WaveOf(100, 2);
    EXPECT_TRUE(wave->GetMusicKeyFrequencyText().isEmpty());
    auto music = std::make_shared<TSamplerMetaData>();
    // MIDI note 69 is the A at 440 Hz.
    music->unityNote = 69;
    wave->SetSamplerMetaData(music);
    EXPECT_TRUE(wave->GetMusicKeyFrequencyText().startsWith("440")) << wave->GetMusicKeyFrequencyText().toStdString();
    auto high = std::make_shared<TSamplerMetaData>();
    // The expected text is not written out; the out-of-range note is compared with what note 127
    // itself gives.
    high->unityNote = 500;
    auto top = std::make_shared<TSamplerMetaData>();
    top->unityNote = 127;
    wave->SetSamplerMetaData(high);
    const QString clamped = wave->GetMusicKeyFrequencyText();
    wave->SetSamplerMetaData(top);
    EXPECT_EQ(clamped, wave->GetMusicKeyFrequencyText()) << "a note above 127 counts as 127";
}

} // namespace

namespace {

TEST(WaveServices, WhatCanBeWrittenDirectly)
{
    const TRef<TWave> wave = WaveOf(100, 2);
    TFormatChoice wav;
    EXPECT_TRUE(wave->CanWriteDirectly(1, wav));
    EXPECT_TRUE(wave->CanWriteDirectly(8, wav));
    EXPECT_FALSE(wave->CanWriteDirectly(4, wav));
    TFormatChoice dual = wav;
    dual.channelChoice = EChannelChoice::DualMono;
    EXPECT_FALSE(wave->CanWriteDirectly(1, dual)) << "one file cannot become two directly";
    // This wave has the same pattern but is built directly from it, not as a temporary wave. The
    // dual mono choice that was refused for 1 above is now granted, while 2 is still refused.
    const TRef<TWave> split(new TWave(wave->GetSamplePattern(), true, "Split"));
    EXPECT_TRUE(split->CanWriteDirectly(1, dual));
    EXPECT_FALSE(split->CanWriteDirectly(2, dual));
}

} // namespace

namespace {

TEST(WaveChannels, CopiesOfSomeChannelsKeepTheirSpeakers)
{
    const TRef<TWave> surround = TWave::CreateTemporaryForLayout({}, 0, 1000, EChannelLayout::Surround5_1, 44100, 16);
    ASSERT_TRUE(surround);
    const struct {
        uint64_t channels;
        EChannelLayout layout;
    } cases[] = {
        {0b000111, LayoutFromSpeakerMap(TSpeakerMap{ESpeaker::L, ESpeaker::R, ESpeaker::C})},
        {0b110111, EChannelLayout::Surround5_0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        // Without this guard, a speaker set that has no layout would match a copy that had lost
        // its layout, and the test would pass for the wrong reason.
        ASSERT_NE(c.layout, EChannelLayout::None);
        const TRef<TWave> copy(new TWave(*surround, "Copy", false, TWaveCopyRange{0, 999, c.channels}));
        EXPECT_EQ(copy->GetSamplePattern().channels.layout, c.layout);
    }
}

} // namespace
