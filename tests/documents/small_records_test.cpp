/*
 * Checks two small records: the guide positions at the edges of ranges, and the list of external
 * editors. Guides turn two inclusive ranges into sorted start and end positions without
 * duplicates. The editor list has five places, which detection fills with the programs it finds
 * while it removes gaps and duplicates; a callback stands in for the file system, so no program
 * has to be installed.
 */
#include "documents/external_editor_setting.h"
#include "documents/range_edge_guides.h"

#include <set>

namespace {

std::vector<int64_t> Positions(const TGuidePositions& list)
{
    std::vector<int64_t> result;
    for (const TGuidePosition& entry : list)
        result.push_back(entry.position);
    return result;
}

TEST(RangeEdgeGuides, EdgesOfTwoRanges)
{
    struct TCase {
        int64_t a, b, c, d;
        std::vector<int64_t> starts, ends;
    };
    // An end guide sits one past the last frame, so 199 becomes 200. Ranges sharing an edge give
    // one guide for it, and an end of -1 with a start of 0 is an empty range that gives none.
    const TCase cases[] = {
        {100, 199, 0, -1, {100}, {200}},
        {100, 199, 150, 199, {100, 150}, {200}},
        {100, 199, 50, 120, {50, 100}, {121, 200}},
        {100, 199, 100, 300, {100}, {200, 301}},
        {0, -1, 0, -1, {}, {}},
    };
    QWidget owner;
    for (const TCase& test : cases) {
        TRangeEdgeGuides guides;
        guides.owner = &owner;
        // Puts old positions in first, so that the second call has to replace them rather than add
        // to them.
        guides.SetRanges(1, 2, 3, 4);
        guides.SetRanges(test.a, test.b, test.c, test.d);
        EXPECT_EQ(Positions(guides.starts), test.starts);
        EXPECT_EQ(Positions(guides.ends), test.ends);
    }
}

TEST(RangeEdgeGuides, SetStartsGrowsBeyondTheInlinePlaces)
{
    TRangeEdgeGuides guides;
    guides.SetRanges(5, 9, 0, -1);
    // Replaces the starts only; the end guide at 10 stays from the range 5 to 9.
    guides.SetStarts(TGuidePositions{{1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(Positions(guides.starts), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(Positions(guides.ends), (std::vector<int64_t>{10}));
    // Passing the list to its own setter must not empty it before it is read.
    guides.SetStarts(guides.starts);
    EXPECT_EQ(guides.starts.size(), 3);
}

// Runs detection on a list of its own, with installed as the set of paths that count as present.
class ExternalEditors : public testing::Test {
protected:
    std::set<QString> installed;
    TAutoSetting_WaveExternalEditor::TEntries entries;

    void Detect()
    {
        TAutoSetting_WaveExternalEditor::DetectKnownEditors(
            entries, [this](const TFileName& path) { return installed.count(path.ToQString()) > 0; });
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const TFileName& entry : entries)
            texts << entry.ToQString();
        return texts;
    }
};

const QString kStrata8 = QStringLiteral("/Applications/Stratafold 8.app");
const QString kStrata6 = QStringLiteral("/Applications/Stratafold 6.app");
const QString kRx7 = QStringLiteral("/Applications/iZotope RX 7 Audio Editor.app");

TEST_F(ExternalEditors, FillEmptyEntriesNewestFirst)
{
    installed = {kStrata8, kRx7};
    Detect();
    // Both programs take the first free places, and the rest stay empty.
    EXPECT_EQ(Texts(), (QStringList{kStrata8, kRx7, "", "", ""}));
}

TEST_F(ExternalEditors, AnOlderVersionMovesUp)
{
    installed = {kStrata8, kStrata6};
    entries[0] = TFileName(kStrata6);
    Detect();
    // The newer version goes in ahead of the older one, which moves down one place instead of
    // being replaced.
    EXPECT_EQ(Texts(), (QStringList{kStrata8, kStrata6, "", "", ""}));
}

TEST_F(ExternalEditors, ANameContainingTheLettersIsTaken)
{
    installed = {kRx7};
    entries[0] = TFileName(QStringLiteral("/opt/Marx.app"));
    entries[2] = TFileName(QStringLiteral("/opt/Other"));
    Detect();
    // Marx contains the letters rx, so the entry counts as an older version and is replaced. The
    // other entry is kept though it is not installed, and moves up from place 2 to 1.
    EXPECT_EQ(Texts(), (QStringList{kRx7, "/opt/Other", "", "", ""}));
}

TEST_F(ExternalEditors, FullListsAreLeftAlone)
{
    installed = {kStrata8};
    for (int i = 0; i < 5; ++i)
        entries[i] = TFileName(QStringLiteral("/opt/a%1").arg(i));
    // Even a duplicate stays when all five places are taken, and the installed editor is not
    // added.
    entries[4] = entries[3];
    Detect();
    EXPECT_EQ(Texts(), (QStringList{"/opt/a0", "/opt/a1", "/opt/a2", "/opt/a3", "/opt/a3"}));
}

TEST_F(ExternalEditors, DuplicatesGoAndTheListClosesUp)
{
    installed = {kStrata8};
    entries[1] = TFileName(kStrata8);
    entries[3] = TFileName(QStringLiteral("/opt/x"));
    entries[4] = TFileName(QStringLiteral("/opt/x"));
    Detect();
    // The editor is already listed, so it is not added again; it moves from place 1 to 0 and the
    // two equal entries become one.
    EXPECT_EQ(Texts(), (QStringList{kStrata8, "/opt/x", "", "", ""}));
}

TEST_F(ExternalEditors, StreamRoundTrip)
{
    auto& setting = TAutoSetting_WaveExternalEditor::Instance();
    // A copy of the shared instance's entries, put back at the end so that other tests see no
    // change.
    const auto before = setting.entries;
    setting.entries = {TFileName("/opt/a"), TFileName(), TFileName("/opt/c"), TFileName(), TFileName("/opt/e")};
    TTaggedOutputStream output(ETaggedEncoding::Binary, "Test");
    setting.WriteToStream(output);
    // Cleared so that the values checked below can only come from the stream.
    setting.entries = {};
    TTaggedInputStream input(ETaggedEncoding::Binary, output.ToByteArray());
    setting.ReadFromStream(input);
    // The known editors live in folders that this system does not have, so nothing is detected.
    EXPECT_EQ(setting.entries[0].ToQString(), "/opt/a");
    // Reading closes the gaps: places 0, 2 and 4 come back as 0, 1 and 2.
    EXPECT_EQ(setting.entries[1].ToQString(), "/opt/c");
    EXPECT_EQ(setting.entries[2].ToQString(), "/opt/e");
    EXPECT_TRUE(setting.entries[3].IsEmpty());
    setting.entries = before;
}

} // namespace
