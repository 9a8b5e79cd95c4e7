/*
 * Tests a repository that keeps whole versions of a document, here a single number, with optional
 * views. Edit plays the document: it changes the state and then records it, while undo and redo
 * come back through the restore callback, which sets the state and view. The kind of an edit, its
 * key and the log policy decide whether entries are added, replaced, collapsed or dropped. Most
 * tests compare the list of values, oldest first, with the expected history.
 */
#include "base/undo/version_repository.h"

#include <gtest/gtest.h>

namespace {

struct TNumberVersion : TAbstractVersion {
    explicit TNumberVersion(int value) : value(value) {}
    bool DiffersFrom(const TAbstractVersion& other) const override
    {
        // The cast relies on a repository holding versions of one type only.
        return value != static_cast<const TNumberVersion&>(other).value;
    }
    // Constant, because a recorded version is shared by reference and must not change afterwards.
    const int value;
};

struct TViewAt : TAbstractViewSnapshot {
    explicit TViewAt(int position) : position(position) {}
    const int position;
};

const TTransactionKind kInitial{kInitialVersionKindId, ETransactionMerge::ReplaceCurrent, "Initial Version"};
const TTransactionKind kCut{100, ETransactionMerge::Never, "Cut"};
const TTransactionKind kAttributes{101, ETransactionMerge::ReplaceCurrent, "Sample Attributes Changed"};
const TTransactionKind kRename{102, ETransactionMerge::CollapseRun, "Marker Renamed"};

// A document whose state is one number, restored by the repository.
class VersionRepository : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_repository.SetRestoreCallback(
            [this](const TRef<const TAbstractVersion>& version, const TRef<TAbstractViewSnapshot>& view) {
                m_state = static_cast<const TNumberVersion&>(*version).value;
                // An entry may have no view, and -1 then stands for that.
                m_view = view ? static_cast<const TViewAt&>(*view).position : -1;
                return true;
            });
        m_repository.SetChangedCallback([this] { ++m_changes; });
        // The policy is asked for through a callback, so a test can change m_policy between two
        // edits.
        m_repository.SetLogPolicyCallback([this] { return m_policy; });
        TVersionEntry initial(kInitial, MakeRef<TNumberVersion>(0), {}, nullptr, nullptr);
        m_repository.NoteKind(kInitial);
        // The first entry is appended directly, as there is no earlier version that Record could
        // compare it with.
        m_repository.Append(std::move(initial));
        m_repository.SetReady(true);
    }

    bool Edit(int value, const TTransactionKind& kind, const QByteArray& key = {}, int viewBefore = -1,
              int viewAfter = -1)
    {
        // The document changes first and is recorded afterwards, so the state must already be the
        // new one.
        m_state = value;
        const auto view = [](int position) {
            // A negative position gives a null reference, that is, an edit without a view.
            return position < 0 ? TRef<TAbstractViewSnapshot>() : TRef<TAbstractViewSnapshot>(new TViewAt(position));
        };
        return m_repository.Record(MakeRef<TNumberVersion>(value), view(viewBefore), view(viewAfter), kind, key, {},
                                   {});
    }

    std::vector<int> Values() const
    {
        std::vector<int> values;
        for (const TVersionEntry& entry : m_repository.Entries())
            values.push_back(static_cast<const TNumberVersion&>(*entry.version).value);
        return values;
    }

    TVersionRepository m_repository;
    ERepositoryLogPolicy m_policy = kDiscardUndoneEntries;
    int m_state = 0;
    int m_view = -1;
    int m_changes = 0;
};

TEST_F(VersionRepository, RecordsUndoesAndRedoes)
{
    EXPECT_FALSE(m_repository.CanUndo());
    EXPECT_FALSE(Edit(0, kCut)) << "no change, no entry";
    EXPECT_TRUE(Edit(1, kCut, {}, 10, 11));
    EXPECT_TRUE(Edit(2, kCut, {}, 20, 21));
    EXPECT_EQ(Values(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m_repository.Entries().back().label, "Cut");

    ASSERT_TRUE(m_repository.Undo());
    EXPECT_EQ(m_state, 1);
    // Undo shows the place of the edit taken back, 20, and not 11, where the previous edit had
    // ended.
    EXPECT_EQ(m_view, 20) << "the view before the undone edit";
    ASSERT_TRUE(m_repository.Redo());
    EXPECT_EQ(m_state, 2);
    EXPECT_EQ(m_view, 21) << "the view after the redone edit";
    EXPECT_FALSE(m_repository.CanRedo());
    // An unknown id is refused, and the state stays as it was.
    EXPECT_FALSE(m_repository.GoTo(12345, false));
    EXPECT_EQ(m_state, 2);
}

TEST_F(VersionRepository, UndoneEntriesGoOrStayByPolicy)
{
    Edit(1, kCut);
    Edit(2, kCut);
    m_repository.Undo();
    m_repository.Undo();
    // Both undone entries, 1 and 2, are dropped as soon as something new is recorded.
    Edit(3, kCut);
    EXPECT_EQ(Values(), (std::vector<int>{0, 3}));

    m_policy = kKeepUndoneEntries;
    Edit(4, kCut);
    m_repository.Undo();
    // Under this policy the undone 4 stays in the list, and the new entry goes behind it.
    Edit(5, kCut);
    EXPECT_EQ(Values(), (std::vector<int>{0, 3, 4, 5}));
}

TEST_F(VersionRepository, ReplacingKindMergesIntoOneEntry)
{
    Edit(1, kAttributes, {}, 7);
    const uint64_t firstId = m_repository.CurrentEntryId();
    const QDateTime firstTime = m_repository.CurrentEntry()->time;
    // Takes the place of the entry before it because the kind is the same. The initial entry has
    // another kind and was left alone.
    Edit(2, kAttributes, {}, 8);
    EXPECT_EQ(Values(), (std::vector<int>{0, 2}));
    EXPECT_NE(m_repository.CurrentEntryId(), firstId) << "a replaced entry gets a new id";
    EXPECT_GE(m_repository.CurrentEntry()->time, firstTime);
    // The merged entry keeps the view from before its first edit, so undo leads back to where the
    // whole change began.
    EXPECT_EQ(static_cast<const TViewAt&>(*m_repository.CurrentEntry()->viewBefore).position, 7);
    m_repository.Undo();
    EXPECT_EQ(m_state, 0);
}

TEST_F(VersionRepository, RunsCollapseWhenAnotherEditFollows)
{
    Edit(1, kRename, "marker-a");
    Edit(2, kRename, "marker-a");
    Edit(3, kRename, "marker-a");
    // While the run goes on, each step can still be undone by itself.
    EXPECT_EQ(Values(), (std::vector<int>{0, 1, 2, 3}));
    Edit(4, kRename, "marker-b");
    // Of the finished run only the last version, 3, remains.
    EXPECT_EQ(Values(), (std::vector<int>{0, 3, 4})) << "another key ends the run";
    Edit(5, kCut);
    EXPECT_EQ(Values(), (std::vector<int>{0, 3, 4, 5}));
    // The key is cleared when a run ends, so a later edit cannot join it.
    EXPECT_TRUE(m_repository.Entries()[2].mergeKey.isEmpty());
}

TEST_F(VersionRepository, ClearedKeyPreventsMergingAfterUndo)
{
    Edit(1, kAttributes, "marker-a");
    Edit(2, kCut);
    m_repository.Undo();
    // Kind and key match entry 1, which is current again. The edit in between cleared that key, so
    // a new entry is added instead of replacing it.
    Edit(3, kAttributes, "marker-a");
    EXPECT_EQ(Values(), (std::vector<int>{0, 1, 3}));
}

TEST_F(VersionRepository, KeepOnlyCurrentAndRemove)
{
    Edit(1, kCut);
    Edit(2, kCut);
    // The current entry cannot be removed, as the document would lose its place in the history.
    EXPECT_FALSE(m_repository.RemoveEntry(m_repository.CurrentEntryId()));
    EXPECT_TRUE(m_repository.RemoveEntry(m_repository.Entries()[1].entryId));
    EXPECT_EQ(Values(), (std::vector<int>{0, 2}));
    // With 1 removed, undo goes from 2 straight to 0, which then is the entry that is kept.
    m_repository.Undo();
    m_repository.KeepOnlyCurrent();
    EXPECT_EQ(Values(), (std::vector<int>{0}));
    EXPECT_FALSE(m_repository.CanUndo());
    EXPECT_FALSE(m_repository.CanRedo());
}

} // namespace
