/*
 * Tests two small helpers. Stream info shares its body between copies until one is edited, and
 * survives being written to a tagged stream and read back. The id map finds the index of an id
 * through a callback and must notice when the vector behind it has changed.
 */
#include "audio/files/history/id_index_map.h"
#include "audio/files/info/audio_stream_info.h"
#include "audio/files/registry/file_types.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

namespace {

TEST(AudioStreamInfo, SharedBodiesAreCopiedBeforeAChange)
{
    InitAudioFileFormat();
    TAudioStreamInfo first;
    first.Edit().title = "/music/take.wav";
    first.Edit().sampleRate = 48000;
    // Too large for 32 bits, so a frame count cut short on the way through the stream would show.
    first.Edit().frames = 123456789012;
    const TAudioStreamInfo second = first;
    EXPECT_EQ(first.Get(), second.Get());
    // The body has two holders now, so Edit must copy it first; the other one keeps its 0
    // channels.
    first.Edit().channels = 6;
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(second.Get()->channels, 0);
    EXPECT_TRUE(first.IsKnownAudioFile());

    TTaggedOutputStream out(ETaggedEncoding::Binary, "root");
    first.Write(out, "info");
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    TAudioStreamInfo read;
    ASSERT_TRUE(read.Read(in, "info"));
    EXPECT_EQ(read.Get()->title, "/music/take.wav");
    EXPECT_EQ(read.Get()->frames, 123456789012);
    EXPECT_EQ(read.Get()->channels, 6);
    EXPECT_FALSE(read.Read(in, "missing"));

    TAudioStreamInfo silent;
    silent.Edit().title = "take.wav";
    EXPECT_FALSE(silent.IsKnownAudioFile()) << "no sample rate";
    silent.Edit().sampleRate = 44100;
    silent.Edit().title = "README";
    EXPECT_TRUE(silent.IsKnownAudioFile()) << "the empty extension is found in the list";
}

TEST(IdIndexMap, FollowsTheVectorWhenItChanges)
{
    std::vector<int64_t> ids = {11, 22, 33, 44};
    int lookups = 0;
    const auto idAt = [&](int i) {
        ++lookups;
        return ids[size_t(i)];
    };
    TIdIndexMap map;
    // An id of 0 is answered with -1 without asking for any id.
    EXPECT_EQ(map.IndexOf(int(ids.size()), idAt, 0), -1);
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(map.IndexOf(int(ids.size()), idAt, 33), 2);
    lookups = 0;
    // The one lookup checks that the remembered index 2 still holds 33.
    EXPECT_EQ(map.IndexOf(int(ids.size()), idAt, 33), 2);
    EXPECT_EQ(lookups, 1) << "answered from the cache";
    // Erasing 22 moves 44 from index 3 to 2, so a remembered index can no longer be trusted
    // unchecked.
    ids.erase(ids.begin() + 1);
    EXPECT_EQ(map.IndexOf(int(ids.size()), idAt, 44), 2);
    ids.push_back(55);
    EXPECT_EQ(map.IndexOf(int(ids.size()), idAt, 55), 3);
    // The id was in the vector earlier, so an old entry must not be returned for it.
    EXPECT_EQ(map.IndexOf(int(ids.size()), idAt, 22), -1);
    EXPECT_EQ(map.IndexOf(0, idAt, 11), -1);
}

} // namespace
