/*
 * Checks edits of a segment list by replaying them on a plain array of frames. Expand turns the
 * linked segments into one entry per frame, so list and array can be compared directly whatever
 * way the list is cut up. A random test mixes inserts, removals, copies, overwrites, moves and
 * detached versions, and runs CheckInvariants after every step. The other tests use fixed numbers
 * for ids, silence, equal channel lengths and recovery of removed audio. Ranges name their first
 * and last frame, both included.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/files/segments/audio_segment_list.h"

#include <random>

namespace {

/// What one frame of a list plays: a frame of a file's channel, or silence (file -1).
struct TFrameSource {
    // The defaults describe silence, so elements that resize adds to a vector of these are silent
    // without further work.
    int file = -1;
    int channel = 0;
    int64_t frame = 0;

    bool operator==(const TFrameSource&) const = default;
};

using TFrames = std::vector<TFrameSource>;

class SegmentList : public testing::Test {
protected:
    SegmentList()
    {
        for (auto& file : m_files) {
            file = std::make_shared<TAudioFile>();
            // Only the length is set and no file is opened, as these tests compare positions and
            // never read samples.
            file->length = 100000;
        }
    }

    // Compares pointers, so a file counts as the same only if it is the same object.
    int IndexOf(const std::shared_ptr<IAudioFile>& file) const
    {
        for (int i = 0; i < int(m_files.size()); ++i) {
            if (m_files[i] == file)
                return i;
        }
        return -1;
    }

    // Follows the next links and gives each frame its place in the file: a segment with offset 400
    // and length 3 gives 400, 401 and 402. Silence gives default entries, so its channel and
    // offset do not count.
    TFrames Expand(const TAudioSegmentList& list) const
    {
        TFrames frames;
        for (const TAbstractAudioFileSegment* s = list.First(); s; s = s->next) {
            for (int64_t i = 0; i < s->length; ++i)
                frames.push_back(s->file ? TFrameSource{IndexOf(s->file), s->GetChannel(), s->offset + i}
                                         : TFrameSource{});
        }
        return frames;
    }

    /// Contiguous from 0, counted right, and no segment continued by the next.
    static void CheckInvariants(const TAudioSegmentList& list)
    {
        int64_t start = 0;
        int count = 0;
        const TAbstractAudioFileSegment* previous = nullptr;
        for (const TAbstractAudioFileSegment* s = list.First(); s; s = s->next) {
            // With lengths 300 and 700 the starts must be 0 and 300; a gap or an overlap shows
            // here.
            ASSERT_EQ(s->start, start);
            ASSERT_GE(s->length, 1);
            ASSERT_EQ(s->previous, previous);
            // If the previous segment could take this one over, an edit forgot to join them. The
            // first segment has nothing before it to ask.
            if (previous)
                ASSERT_FALSE(previous->CanAppend(*s));
            start += s->length;
            previous = s;
            ++count;
        }
        // For an empty list the loop never runs, so Last() must be null and count and length must
        // be 0.
        ASSERT_EQ(list.Last(), previous);
        ASSERT_EQ(list.Count(), count);
        ASSERT_EQ(list.GetLength(), start);
    }

    // A negative file number makes silence, for which channel and offset are ignored.
    std::unique_ptr<TAbstractAudioFileSegment> Piece(int file, int channel, int64_t offset, int64_t length) const
    {
        if (file < 0)
            return std::make_unique<TSilenceSegment>(length);
        return std::make_unique<TAudioFileSegment>(m_files[file], channel, offset, length);
    }

    // The array's counterpart of Piece: the same arguments must describe the same frames, or the
    // comparison means nothing.
    static TFrames PieceFrames(int file, int channel, int64_t offset, int64_t length)
    {
        TFrames frames;
        for (int64_t i = 0; i < length; ++i)
            frames.push_back(file < 0 ? TFrameSource{} : TFrameSource{file, channel, offset + i});
        return frames;
    }

    // Only ever grows the array, with silence; a position inside it changes nothing.
    static void PadTo(TFrames& frames, int64_t position)
    {
        if (position > int64_t(frames.size()))
            frames.resize(size_t(position));
    }

    std::array<std::shared_ptr<TAudioFile>, 2> m_files;
};

// Runs 40 rounds of 60 edits. Each round starts with an empty list and an empty array, and every
// edit is made on both.
TEST_F(SegmentList, RandomEditsReadBackLikeTheSameEditsOnAnArray)
{
    // A fixed seed makes a failure repeatable with the same standard library; the distribution may
    // give other numbers with another one.
    std::mt19937 random(20261228);
    // Both ends can be drawn, and low must not be above high.
    const auto pick = [&](int64_t low, int64_t high) {
        return std::uniform_int_distribution<int64_t>(low, high)(random);
    };
    for (int round = 0; round < 40; ++round) {
        TAudioSegmentListRef list(new TAudioSegmentList);
        TFrames model;
        for (int step = 0; step < 60; ++step) {
            // The length before the edit; the cases below still use it after the array has
            // changed.
            const int64_t length = int64_t(model.size());
            switch (pick(0, 5)) {
            case 0: { // insert a piece
                const int file = int(pick(-1, 1));
                const int channel = int(pick(0, 1));
                // The position may lie up to 20 frames past the end. With 100 frames and a
                // position of 110, frames 100 to 109 become silence and the piece starts at 110.
                const int64_t offset = pick(0, 500), count = pick(1, 40), at = pick(0, length + 20);
                TAudioSegmentList::InsertSegment(*list, Piece(file, channel, offset, count), at);
                PadTo(model, at);
                const TFrames piece = PieceFrames(file, channel, offset, count);
                model.insert(model.begin() + at, piece.begin(), piece.end());
                break;
            }
            case 1: { // remove a range, also past the end
                // An end one below the start is an empty range and must remove nothing.
                const int64_t from = pick(0, length + 5), to = pick(from - 1, from + 50);
                TAudioSegmentList::RemoveRange(*list, from, to);
                // An iterator beyond the end would be invalid, so a range starting there is
                // skipped and a longer one is clamped: with 100 frames, 90 to 120 erases 90 to 99.
                if (from < length)
                    model.erase(model.begin() + from, model.begin() + std::min(to + 1, length));
                break;
            }
            case 2: { // copy a range and insert it elsewhere, keeping a second holder of the copy
                const int64_t from = pick(0, length), to = pick(from, from + 60), at = pick(0, length + 10);
                TAudioSegmentListRef copy = TAudioSegmentList::CopyRange(*list, from, to);
                // An insert that took the segments out of the copy, instead of duplicating them,
                // would change what this holder sees.
                const TAudioSegmentListRef keeper = copy;
                const TFrames before = Expand(*keeper);
                TFrames piece(model.begin() + std::min(from, length), model.begin() + std::min(to + 1, length));
                TAudioSegmentList::InsertListAt(*list, at, copy);
                EXPECT_EQ(Expand(*keeper), before) << "the other holder's list changed";
                // Padding does not depend on the piece: even an empty copy placed past the end
                // must lengthen the list with silence.
                PadTo(model, at);
                model.insert(model.begin() + at, piece.begin(), piece.end());
                break;
            }
            case 3: { // overwrite
                const int64_t from = pick(0, length), to = pick(from, from + 60), at = pick(0, length + 10);
                const TAudioSegmentListRef copy = TAudioSegmentList::CopyRange(*list, from, to);
                TFrames piece(model.begin() + std::min(from, length), model.begin() + std::min(to + 1, length));
                TAudioSegmentList::OverwriteAt(*list, at, copy);
                // Overwriting lengthens the list only where the piece runs past the end: 20 frames
                // at 95 of 100 give 115.
                PadTo(model, at + int64_t(piece.size()));
                std::copy(piece.begin(), piece.end(), model.begin() + at);
                break;
            }
            case 4: { // move
                // An empty list has no frame to choose, and pick(0, -1) would be an invalid range.
                if (length == 0)
                    break;
                const int64_t from = pick(0, length - 1), to = pick(from, length - 1), at = pick(0, length + 10);
                // Taken before the source is silenced and written back last, so the moved frames
                // win where source and target overlap: moving 10 to 19 to 15 leaves 10 to 14
                // silent and fills 15 to 24.
                TFrames piece(model.begin() + from, model.begin() + to + 1);
                std::fill(model.begin() + from, model.begin() + to + 1, TFrameSource{});
                if (from == 0 && to == length - 1)
                    model.clear(); // nothing is left to hold the silence
                TAudioSegmentList::MoveRange(*list, from, to, at);
                PadTo(model, at + int64_t(piece.size()));
                std::copy(piece.begin(), piece.end(), model.begin() + at);
                break;
            }
            case 5: { // a version keeps the old list, the edit goes on with a private copy
                const TAudioSegmentListRef version = list;
                // Two references share the list here, so detaching must give this one its own copy
                // and leave the version alone.
                TAudioSegmentList::Detach(list);
                EXPECT_NE(version.get(), list.get());
                EXPECT_TRUE(TAudioSegmentList::IsEqual(*version, *list));
                TAudioSegmentList::RemoveRange(*list, 0, 0);
                if (!model.empty())
                    model.erase(model.begin());
                // The array has already lost its first frame, but the version must still have it:
                // 100 frames before the edit mean 99 in the array and 100 in the version.
                EXPECT_EQ(Expand(*version).size(), model.size() + (length > 0 ? 1 : 0));
                break;
            }
            }
            // A failed assertion in the helper only leaves the helper, so the comparison below
            // still runs.
            CheckInvariants(*list);
            ASSERT_EQ(Expand(*list), model) << "round " << round << " step " << step;
        }
    }
}

TEST_F(SegmentList, SplitAndRejoinKeepTheIds)
{
    TAudioSegmentListRef list(new TAudioSegmentList);
    TAudioSegmentList::InsertSegment(*list, Piece(0, 0, 0, 1000), 0);
    const uint64_t id = list->First()->id;
    // Inserting at 400 splits the segment into frames 0 to 399, which keep the id, and 400 to 999,
    // which get a new one.
    TAudioSegmentList::InsertSegment(*list, Piece(1, 0, 0, 10), 400);
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->First()->id, id);
    EXPECT_NE(list->Last()->id, id);
    EXPECT_EQ(list->Last()->offset, 400);
    // With the insert gone, both halves are neighbours again and continue each other in the file,
    // so they join under the first one's id.
    TAudioSegmentList::RemoveRange(*list, 400, 409);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->First()->id, id);
    EXPECT_EQ(list->First()->length, 1000);

    // Into an empty list at 1000: silence first.
    TAudioSegmentListRef empty(new TAudioSegmentList);
    TAudioSegmentList::InsertSegment(*empty, Piece(0, 0, 0, 5), 1000);
    ASSERT_EQ(empty->Count(), 2);
    EXPECT_FALSE(empty->First()->file);
    EXPECT_EQ(empty->First()->length, 1000);

    // A reversed range gives a null reference, while a range past the end gives an empty list that
    // can be used.
    EXPECT_FALSE(TAudioSegmentList::CopyRange(*list, 5, 4));
    EXPECT_EQ(TAudioSegmentList::CopyRange(*list, 2000, 3000)->Count(), 0);
    EXPECT_NE(TAudioSegmentList::CopyRange(*list, 0, 10)->First()->id, id);
}

TEST_F(SegmentList, IdsLongestFileAndEqualLengths)
{
    TAudioSegmentListRef list(new TAudioSegmentList);
    TAudioSegmentList::InsertSegment(*list, Piece(0, 0, 0, 100), 0);
    TAudioSegmentList::InsertSegment(*list, Piece(-1, 0, 0, 50), 100);
    // Frame 99 is the last of the file segment and frame 100 the first of the silence, so two ids
    // are touched.
    EXPECT_EQ(TAudioSegmentList::IdsInRange(*list, 99, 100).size(), 2u);
    EXPECT_EQ(TAudioSegmentList::IdsInRange(*list, 100, 120).size(), 1u);
    // What counts is the length of the file, not of the part in use: only 10 frames of this one
    // are in the list.
    m_files[1]->length = 200000;
    TAudioSegmentList::InsertSegment(*list, Piece(1, 0, 0, 10), 150);
    TFileName name("untouched");
    EXPECT_EQ(TAudioSegmentList::LongestSourceFile(*list, name), 200000);

    // The first channel has 100 + 50 + 10 = 160 frames, the second only 80.
    TChannelSegmentLists channels{list, TAudioSegmentList::CopyRange(*list, 0, 79)};
    const TAudioSegmentListRef shared = channels[1];
    EXPECT_TRUE(EqualizeChannelLengths(channels, false));
    EXPECT_EQ(channels[1]->GetLength(), 160);
    EXPECT_FALSE(channels[1]->Last()->file);
    EXPECT_EQ(shared->GetLength(), 80) << "a shared list is copied before it grows";
    EXPECT_FALSE(EqualizeChannelLengths(channels, true));
    EXPECT_EQ(channels[1]->GetLength(), 160) << "equal lengths are not trimmed";
}

TEST_F(SegmentList, RecoveryPutsBackWhatACutRemoved)
{
    TAudioSegmentListRef list(new TAudioSegmentList);
    TAudioSegmentList::InsertSegment(*list, Piece(0, 0, 0, 1000), 0);
    TAudioSegmentList::RemoveRange(*list, 300, 399); // 0..299 | 400..999 at 300
    const std::shared_ptr<IAudioFile> file = m_files[0];
    // List frames 290 to 299 play the same frames of the file, and 300 to 309 play 400 to 409, so
    // one file covers both sides of the cut.
    EXPECT_EQ(TAudioSegmentList::FindRecoverySource(*list, 290, 309), file);

    TAudioSegmentListRef piece;
    EXPECT_EQ(TAudioSegmentList::BuildRecovery(*list, 290, 309, file, &piece), ERecoveryResult::Recovered);
    ASSERT_EQ(piece->Count(), 1);
    EXPECT_EQ(piece->First()->offset, 290);
    EXPECT_EQ(piece->First()->length, 10 + 100 + 10); // before the cut, the cut, and after it
    // The 900 frames lose 20 and gain 120, which makes 1000 again, and the pieces join into one
    // segment.
    TAudioSegmentList::RemoveRange(*list, 290, 309);
    TAudioSegmentList::InsertListAt(*list, 290, piece);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->GetLength(), 1000);

    // Frames 10 to 20 follow each other in the file without a gap, so nothing is missing between
    // them.
    EXPECT_EQ(TAudioSegmentList::BuildRecovery(*list, 10, 20, file, nullptr), ERecoveryResult::NothingToRecover);
    // From 500 on the other file plays, so the range 495 to 505 has no single source.
    TAudioSegmentList::InsertSegment(*list, Piece(1, 0, 0, 100), 500);
    EXPECT_EQ(TAudioSegmentList::BuildRecovery(*list, 495, 505, file, nullptr), ERecoveryResult::NotRecoverable);
    EXPECT_FALSE(TAudioSegmentList::FindRecoverySource(*list, 495, 505));
}

} // namespace
