/*
 * Checks the marks that show where a segment list departs from its root file. The fixture starts
 * with a list that plays the whole root file; each test edits it through the static list functions
 * and then compares the computed marks, positions included.
 */
#include "audio/files/marks/edit_marks.h"
#include "audio/files/objects/audio_file.h"

namespace {

constexpr int64_t kLength = 10000;

class EditMarks : public testing::Test {
protected:
    EditMarks()
    {
        m_root->length = kLength;
        m_other->length = kLength;
        TAudioSegmentList::InsertSegment(*m_list, std::make_unique<TAudioFileSegment>(m_root, 0, 0, kLength), 0);
    }

    TEditMarks Marks() const { return ComputeEditMarks(*m_list, m_root.get()); }

    std::shared_ptr<TAudioFile> m_root = std::make_shared<TAudioFile>();
    std::shared_ptr<TAudioFile> m_other = std::make_shared<TAudioFile>();
    TAudioSegmentListRef m_list{new TAudioSegmentList};
};

using K = EEditMarkKind;

TEST_F(EditMarks, UneditedAudioHasNone)
{
    EXPECT_TRUE(Marks().empty());
}

TEST_F(EditMarks, PastedForeignAudioIsMarkedAtBothEnds)
{
    TAudioSegmentList::InsertSegment(*m_list, std::make_unique<TAudioFileSegment>(m_other, 0, 0, 300), 1000);
    EXPECT_EQ(Marks(), (TEditMarks{{1000, K::Start}, {1300, K::End}}));
}

TEST_F(EditMarks, InsertedSilenceCountsAsForeign)
{
    TAudioSegmentList::InsertSegment(*m_list, std::make_unique<TSilenceSegment>(50), 1000);
    EXPECT_EQ(Marks(), (TEditMarks{{1000, K::Start}, {1050, K::End}}));
}

TEST_F(EditMarks, CutsAndTrimmedEnds)
{
    // Both ends of the range are included, so 1000 frames go and the cut leaves a single mark at
    // the joint.
    TAudioSegmentList::RemoveRange(*m_list, 1000, 1999);
    EXPECT_EQ(Marks(), (TEditMarks{{1000, K::Index}}));
    TAudioSegmentList::RemoveRange(*m_list, 0, 499);
    // Removing the first 500 frames moves the earlier joint from 1000 to 500. The list no longer
    // begins with the root's first frame, hence the End mark at 0.
    EXPECT_EQ(Marks(), (TEditMarks{{0, K::End}, {500, K::Index}}));
    TAudioSegmentList::RemoveRange(*m_list, m_list->GetLength() - 500, m_list->GetLength() - 1);
    // The trimmed tail is marked at the new length, 10000 - 1000 - 500 - 500 = 8000.
    EXPECT_EQ(Marks().back(), (TEditMark{m_list->GetLength(), K::Start}));
}

TEST_F(EditMarks, ForeignDocumentsAndChannels)
{
    TAudioSegmentListRef foreign(new TAudioSegmentList);
    TAudioSegmentList::InsertSegment(*foreign, std::make_unique<TAudioFileSegment>(m_other, 0, 0, 700), 0);
    EXPECT_EQ(ComputeEditMarks(*foreign, m_root.get()), (TEditMarks{{0, K::Start}, {700, K::End}}));

    const std::vector<TEditMarks> channels = ComputeChannelEditMarks({m_list, foreign}, {m_root.get()});
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_TRUE(channels[0].empty());
    EXPECT_EQ(channels[1].size(), 2u) << "channels beyond the root files take the first";
}

} // namespace
