/*
 * Checks when one segment may continue another and which id a clone gets.
 */
#include "audio/files/segments/audio_segment.h"

namespace {

TEST(AudioSegment, OnlyTheNextFramesOfTheSameChannelContinueIt)
{
    // Segments only compare their files, so any two addresses will do.
    void* places[2];
    const auto file = [&](int i) {
        // The aliasing constructor with an empty owner stores the address without owning it, so
        // nothing is deleted. The pointer must not be dereferenced.
        return std::shared_ptr<IAudioFile>(std::shared_ptr<void>(), reinterpret_cast<IAudioFile*>(&places[i]));
    };
    // The end is exclusive: after frames 0 to 99, the next segment starts at 100.
    const TAudioFileSegment first(file(0), 1, 0, 100);
    EXPECT_TRUE(first.CanAppend(TAudioFileSegment(file(0), 1, 100, 150)));
    EXPECT_FALSE(first.CanAppend(TAudioFileSegment(file(0), 0, 100, 150)));
    EXPECT_FALSE(first.CanAppend(TAudioFileSegment(file(0), 1, 101, 150)));
    EXPECT_FALSE(first.CanAppend(TAudioFileSegment(file(1), 1, 100, 150)));
    EXPECT_FALSE(TSilenceSegment(5).CanAppend(first));
    EXPECT_TRUE(TSilenceSegment(5).CanAppend(TSilenceSegment(7)));

    EXPECT_EQ(first.Clone(ECloneId::Same)->id, first.id);
    EXPECT_GT(first.Clone(ECloneId::New)->id, first.id);
    EXPECT_EQ(first.Clone(ECloneId::None)->GetChannel(), 1);
}

} // namespace
