/*
 * Checks how file groups are written, read back, imported and opened. Item builds an entry around
 * a real text file, and the tests write groups or hand-made tagged streams to a scratch folder and
 * read them into a fresh group. The hand-made streams reproduce older layouts and unusable files;
 * WriteNode nests the nodes of an old master project. The project instance is shared, so a changed
 * id mapping mode or an added group is undone within the test.
 */
#include "base/files/file.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/text_document.h"
#include "qtx/project/file_group_factory.h"
#include "qtx/project/project.h"
#include "support/environment.h"

#include <gtest/gtest.h>

namespace {

class FileGroupFile : public testing::Test {
protected:
    std::unique_ptr<TFileItem> Item(const QString& name, bool open, bool temporary)
    {
        auto item = std::make_unique<TFileItem>();
        item->key = QUuid::createUuid();
        item->docType = m_factory.GetKindId();
        item->fileNames = TFileNameUnion(TFileName(m_folder.Write(name, "text")));
        item->inTab = open;
        item->temporary = temporary;
        // 7 is a marker value that the first test looks up again under the tag "TCo".
        item->tcoValue = 7;
        return item;
    }

    TProject& m_project = *TProject::GetInstance();
    TScratchFolder m_folder;
    TTextFactory m_factory;
};

TEST_F(FileGroupFile, AGroupWrittenAndReadBackIsTheSameToTheByte)
{
    TFileGroup group(QUuid::createUuid());
    group.SetName("Takes");
    group.AppendItem(Item("a.txt", true, false));
    group.AppendItem(Item("b.txt", false, true));
    auto hidden = Item("c.txt", true, false);
    // An item that is not storable stays in the group but is left out of the file. Four items in
    // memory thus give three in the file, and d.txt moves from index 3 to 2.
    hidden->storable = false;
    group.AppendItem(std::move(hidden));
    group.AppendItem(Item("d.txt", true, false));
    group.SetCurrentItem(group.Items()[3]->key);
    const TFileName file(m_folder.Path("groups/Takes.sfg"));
    group.SetFileName(file);
    ASSERT_TRUE(group.WriteToFile(file));

    // The values sit under the tags of the file format, and the items are numbered without a gap.
    TTaggedInputStream stream(ETaggedEncoding::Binary, file);
    EXPECT_EQ(stream.RootName(), "SFileGroup");
    // Chunks nest, so the order of entering matters: "sta" holds the group's values and "ele",
    // which holds the "itm" chunks.
    ASSERT_TRUE(stream.EnterChunk("sta"));
    EXPECT_EQ(stream.ReadQString({}, "nam"), "Takes");
    EXPECT_EQ(stream.ReadQUuid({}, "key"), group.Key());
    EXPECT_EQ(stream.ReadQUuid({}, "api"), group.CurrentItem());
    ASSERT_TRUE(stream.EnterChunk("ele"));
    EXPECT_TRUE(stream.HasTag("itm", 2));
    EXPECT_FALSE(stream.HasTag("itm", 3));
    // Chunk 1 is b.txt, temporary and not in a tab. The default passed to each call below differs
    // from the value expected, so a missing tag cannot pass as a match.
    ASSERT_TRUE(stream.EnterChunk("itm", 1));
    EXPECT_TRUE(stream.ReadBool(false, "out"));
    EXPECT_FALSE(stream.ReadBool(true, "vis"));
    EXPECT_EQ(stream.ReadString("", "typ"), TAString("Batch"));
    EXPECT_EQ(stream.ReadInt32(0, "TCo"), 7);

    TFileGroup read(QUuid::createUuid());
    ASSERT_TRUE(read.ReadFromFile(file));
    EXPECT_EQ(read.FileName(), file);
    EXPECT_EQ(read.Key(), group.Key());
    ASSERT_EQ(read.Items().size(), 3u);
    EXPECT_EQ(read.Items()[2]->fileNames.GetFileName(0).ToQString(), m_folder.Path("d.txt"));
    EXPECT_EQ(read.CurrentItem(), group.CurrentItem());
    const TFileName again(m_folder.Path("groups/Again.sfg"));
    ASSERT_TRUE(read.WriteToFile(again));
    EXPECT_EQ(TFile::LoadBytes(again), TFile::LoadBytes(file));
}

TEST_F(FileGroupFile, ABrokenOrForeignFileGivesNoGroup)
{
    // This stream has the right chunk under a wrong root name, the next one the right root name
    // without the chunk, so two different conditions have to refuse them.
    TTaggedOutputStream foreign(ETaggedEncoding::Binary, "Project");
    foreign.OpenChunk("sta");
    foreign.CloseChunk();
    foreign.Finish();
    TTaggedOutputStream noContents(ETaggedEncoding::Binary, "SFileGroup");
    noContents.WriteInt32(1, "xyz");
    noContents.Finish();
    const std::pair<const char*, QByteArray> cases[] = {
        {"garbage.sfg", QByteArray("no tagged stream at all")},
        {"foreign.sfg", foreign.ToByteArray()},
        {"empty.sfg", noContents.ToByteArray()},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        TFileGroup group(QUuid::createUuid());
        EXPECT_FALSE(group.ReadFromFile(TFileName(m_folder.Write(name, content))));
    }
    TFileGroup group(QUuid::createUuid());
    EXPECT_FALSE(group.ReadFromFile(TFileName(m_folder.Path("missing.sfg"))));
}

TEST_F(FileGroupFile, OldFileListsAreReadFromTheirOldChunk)
{
    TTaggedOutputStream stream(ETaggedEncoding::Binary, "SFileGroup");
    {
        // Chunk returns an object that closes its chunk on destruction. The block ends before
        // Finish, and elements is destroyed before contents, so the chunks close from the inside
        // out.
        const auto contents = stream.Chunk("cfg");
        stream.WriteQString("Old", "nam");
        const auto elements = stream.Chunk("ele");
        // With 2 missing, index 3 is never reached, so just the file of index 0 ends up in the
        // group.
        for (int i : {0, 1, 3}) {
            const auto item = stream.Chunk("itm", i);
            const TFileName noBase;
            TFileNameUnion(TFileName(m_folder.Write(QString("f%1.txt").arg(i), "x")))
                .WriteToStream(stream, &noBase, "Fnu");
            // The second file names a kind that does not exist here and is dropped.
            stream.WriteString(i == 1 ? "Nothing" : "Batch", "typ");
        }
    }
    stream.Finish();
    TFileGroup group(QUuid::createUuid());
    ASSERT_TRUE(group.ReadFromFile(TFileName(m_folder.Write("old.fileList", stream.ToByteArray()))));
    EXPECT_EQ(group.Name(), "Old");
    // Reading stops at the first missing index, and an item without an id gets one.
    ASSERT_EQ(group.Items().size(), 1u);
    EXPECT_FALSE(group.Items()[0]->key.isNull());
}

// Writes one node and calls child for its children while the "chi" chunk is still open, so what
// child writes is nested in this node. With children at 0, child is not called and may be an empty
// function.
void WriteNode(TTaggedOutputStream& stream, const char* tag, int index, const QString& folder, const QString& title,
               const char* kind, int children, const std::function<void(int)>& child)
{
    const auto chunk = stream.Chunk(tag, index);
    stream.WriteWideString(TWString(folder), "fpa");
    stream.WriteQString(title, "fti");
    stream.WriteString(kind, "kna");
    const auto list = stream.Chunk("chi");
    stream.WriteInt32(children, "Siz");
    for (int i = 0; i < children; ++i) {
        stream.WriteString("TOldFormat", "IDS", i);
        stream.WriteInt32(-1, "ID", i);
        child(i);
    }
}

TEST_F(FileGroupFile, AnOldMasterProjectBecomesAnUntitledGroup)
{
    TTaggedOutputStream stream(ETaggedEncoding::Binary, "Kd Master Project 1.000a");
    // A root of no known kind holds seven files.
    WriteNode(stream, "itm", 0, m_folder.Path(), "root", "Folder", 7,
              [&](int i) { WriteNode(stream, "E", i, m_folder.Path(), QString("take%1.txt").arg(i), "Batch", 0, {}); });
    stream.Finish();
    TFileGroup group(QUuid::createUuid());
    // A file name is set beforehand to show that the import clears it.
    group.SetFileName(TFileName(m_folder.Path("linked.sfg")));
    ASSERT_TRUE(ImportOldMasterProject(TFileName(m_folder.Write("Album.mproj", stream.ToByteArray())), group));
    EXPECT_EQ(group.Name(), "Album");
    EXPECT_TRUE(group.FileName().IsEmpty());
    ASSERT_EQ(group.Items().size(), 7u);
    // The group receives the files in reverse: the five read first, which are open, come last.
    EXPECT_EQ(group.Items()[0]->fileNames.GetFileName(0).ToQString(), m_folder.Path("take6.txt"));
    // In reverse order take6 and take5 get the indices 0 and 1, and take4 to take0, the first five
    // read, get 2 to 6; those are in a tab.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(group.Items()[i]->inTab, i >= 2) << i;

    TFileGroup other(QUuid::createUuid());
    // The same bytes are refused under the extension sfg, and junk is refused under the right
    // extension, so both name and contents count.
    EXPECT_FALSE(ImportOldMasterProject(TFileName(m_folder.Write("Album.sfg", stream.ToByteArray())), other));
    EXPECT_FALSE(ImportOldMasterProject(TFileName(m_folder.Write("Wrong.mproj", QByteArray("junk"))), other));
}

TEST_F(FileGroupFile, IdsAreRemappedWhenReadForATemplate)
{
    TFileGroup group(QUuid::createUuid());
    group.Layout().id = QUuid::createUuid();
    group.AppendItem(Item("a.txt", true, false));
    group.SetCurrentItem(group.Items()[0]->key);
    const TFileName file(m_folder.Path("Template.sfg"));
    ASSERT_TRUE(group.WriteToFile(file));

    // The mode belongs to the shared project and not to the group; mode 1 gives new ids on
    // reading. It goes back to 0 right after the read, so that later ones keep their ids.
    m_project.SetIdRemappingMode(1);
    TFileGroup copy(QUuid::createUuid());
    ASSERT_TRUE(copy.ReadFromFile(file));
    m_project.SetIdRemappingMode(0);
    EXPECT_NE(copy.Key(), group.Key());
    ASSERT_EQ(copy.Items().size(), 1u);
    EXPECT_NE(copy.Items()[0]->key, group.Items()[0]->key);
    // The active item follows its item to the new id, and so does the id of the group's arrangement.
    EXPECT_EQ(copy.CurrentItem(), copy.Items()[0]->key);
    EXPECT_NE(copy.Layout().id, group.Layout().id);

    // A template without files keeps no items at all.
    m_project.SetIdRemappingMode(3);
    const TFileName frame(m_folder.Path("Frame.sfg"));
    ASSERT_TRUE(group.WriteToFile(frame));
    m_project.SetIdRemappingMode(0);
    TTaggedInputStream stream(ETaggedEncoding::Binary, frame);
    ASSERT_TRUE(stream.EnterChunk("sta"));
    EXPECT_TRUE(stream.HasTag("nam"));
    EXPECT_FALSE(stream.HasTag("ele"));
}

TEST_F(FileGroupFile, ATextExportListsEveryFile)
{
    TFileGroup group(QUuid::createUuid());
    group.AppendItem(Item("a.txt", true, false));
    auto hidden = Item("b.txt", false, true);
    hidden->storable = false;
    group.AppendItem(std::move(hidden));
    // ExportText changes the extension of the name it is given to txt, so file cannot be const and
    // then serves for reading the result.
    TFileName file(m_folder.Path("list.sfg"));
    ASSERT_TRUE(group.ExportText(file));
    EXPECT_EQ(file.ToQString(), m_folder.Path("list.txt"));
    // The text is the UTF-8 byte order mark and one path per line; b.txt appears although it is
    // not storable.
    EXPECT_EQ(TFile::LoadBytes(file),
              "\xEF\xBB\xBF" + (m_folder.Path("a.txt") + "\n" + m_folder.Path("b.txt") + "\n").toUtf8());
}

TEST(FileGroupDocument, AGroupFileOpenedThroughTheDocumentManagerJoinsTheProjectAsTheActiveGroup)
{
    TScratchFolder folder;
    // Without this factory the kind of the items would be unknown, and items of an unknown kind
    // are dropped on reading.
    TTextFactory texts;
    std::unique_ptr<TFileGroupFactory> owned;
    // The factory is created here if none is registered yet; owned keeps it alive until the test
    // ends.
    if (!TFileGroupFactory::GetInstance() && !TDocManager::GetInstance()->GetFactory(kDocFileGroup))
        owned = std::make_unique<TFileGroupFactory>();
    TProject& project = *TProject::GetInstance();
    if (!project.IsOpen())
        project.OpenDefault();

    TFileGroup group(QUuid::createUuid());
    group.SetName("Session");
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
        auto item = std::make_unique<TFileItem>();
        item->docType = texts.GetKindId();
        item->fileNames = TFileNameUnion(TFileName(folder.Write(name, "text")));
        item->inTab = true;
        group.AppendItem(std::move(item));
    }
    const TFileName file(folder.Path("Session.sfg"));
    ASSERT_TRUE(group.WriteToFile(file));

    const size_t before = project.FileGroups().size();
    // OpenFile returns no document for a group file; success shows in the project's list of
    // groups, counted from before.
    EXPECT_FALSE(TDocManager::GetInstance()->OpenFile(nullptr, file, TDocViewPlacement::Ordinary(), 2));
    ASSERT_EQ(project.FileGroups().size(), before + 1);
    const TFileGroup* opened = project.ActiveFileGroup();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->Name(), "Session");
    EXPECT_EQ(opened->FileName(), file);
    ASSERT_EQ(opened->Items().size(), 3u);
    EXPECT_EQ(opened->Items()[2]->fileNames.GetFileName(0).ToQString(), folder.Path("three.txt"));
    EXPECT_EQ(opened->Items()[0]->groupKey, opened->Key());

    // The same file again brings its group forward instead of a second copy.
    project.ActivateFileGroup(project.FileGroups().front()->Key());
    TDocManager::GetInstance()->OpenFile(nullptr, file, TDocViewPlacement::Ordinary(), 2);
    EXPECT_EQ(project.FileGroups().size(), before + 1);
    EXPECT_EQ(project.ActiveFileGroup(), opened);
    project.RemoveFileGroup(project.ActiveFileGroupKey(), 1);

    // An old master project becomes a new group without a file of its own.
    TTaggedOutputStream old(ETaggedEncoding::Binary, "Kd Master Project 1.000a");
    WriteNode(old, "itm", 0, folder.Path(), "root", "Folder", 1,
              [&](int i) { WriteNode(old, "E", i, folder.Path(), "one.txt", "Batch", 0, {}); });
    old.Finish();
    TDocManager::GetInstance()->OpenFile(nullptr, TFileName(folder.Write("Album.mproj", old.ToByteArray())),
                                         TDocViewPlacement::Ordinary(), 2);
    ASSERT_EQ(project.FileGroups().size(), before + 1);
    EXPECT_EQ(project.ActiveFileGroup()->Name(), "Album");
    EXPECT_TRUE(project.ActiveFileGroup()->FileName().IsEmpty());
    EXPECT_EQ(project.ActiveFileGroup()->Items().size(), 1u);
    project.RemoveFileGroup(project.ActiveFileGroupKey(), 1);

    // A file that is no group file adds nothing.
    TDocManager::GetInstance()->OpenFile(nullptr, TFileName(folder.Write("junk.sfg", "junk")),
                                         TDocViewPlacement::Ordinary(), 2);
    EXPECT_EQ(project.FileGroups().size(), before);
}

} // namespace
