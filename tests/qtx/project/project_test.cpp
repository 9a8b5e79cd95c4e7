/*
 * Checks that a project survives being ended and loaded again, under the default file or a named
 * one. To imitate a restart, a local TProject is filled and closed with EndProject, and a second
 * one loads what the first left on disk. An empty file name given to LoadFromFile means the
 * default project file, which SetUp removes so that no test finds the project of another. Further
 * tests cover unusable files, id mapping and groups with a file of their own.
 */
#include "base/files/file.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/application.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/text_document.h"
#include "qtx/project/project.h"
#include "support/environment.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

class Project : public testing::Test {
protected:
    void SetUp() override { QFile::remove(TProject::GetDefaultProjectFile().ToQString()); }

    TRef<TDocument> Open(const QString& name)
    {
        return m_manager.OpenFile(nullptr, TFileName(m_folder.Write(name, "text")), TDocViewPlacement::Ordinary(), 0);
    }

    static QByteArray Read(const TFileName& file) { return TFile::LoadBytes(file); }

    TDocManager& m_manager = *TDocManager::GetInstance();
    TScratchFolder m_folder;
    TTextFactory m_factory;
};

TEST_F(Project, FileGroupsAndTheirFilesSurviveARestart)
{
    TFileGroupId second;
    // Only keys leave the block: EndProject clears the groups, so pointers to them or to their
    // items would no longer be valid.
    TFileItemId item;
    {
        TProject before;
        before.LoadFromFile({}, false, false);
        ASSERT_EQ(before.FileGroups().size(), 1u);
        EXPECT_FALSE(before.IsRealProject());
        EXPECT_TRUE(before.GetTitleSuffix().isEmpty());
        // The last argument makes the new group the active one, so the ordinary placement below
        // puts the document in it.
        TFileGroup* group = before.NewFileGroup(2, QUuid::createUuid(), true);
        group->SetName("Mastering");
        second = group->Key();
        const TRef<TDocument> document = Open("song.txt");
        TDocViewPlacement placement = TDocViewPlacement::Ordinary();
        TFileItem* inserted = before.InsertDoc(document.get(), 2, placement, false);
        ASSERT_TRUE(inserted);
        item = inserted->key;
        before.SetItemInTab(inserted, true);
        // The project file is on disk after this call, although the test asks for no save.
        before.EndProject();
        EXPECT_FALSE(before.IsLoaded());
        EXPECT_TRUE(before.FileGroups().empty());
    }
    ASSERT_TRUE(TFile::Exists(TProject::GetDefaultProjectFile()));

    TProject after;
    after.LoadFromFile({}, false, false);
    ASSERT_EQ(after.FileGroups().size(), 2u);
    EXPECT_EQ(after.ActiveFileGroupKey(), second);
    const TFileGroup* group = after.FindFileGroup(second);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Name(), "Mastering");
    ASSERT_EQ(group->Items().size(), 1u);
    const TFileItem& restored = *group->Items().front();
    EXPECT_EQ(restored.key, item);
    EXPECT_EQ(restored.docType, m_factory.GetKindId());
    EXPECT_EQ(restored.fileNames.GetFileName(0).ToQString(), m_folder.Path("song.txt"));
    EXPECT_TRUE(restored.inTab);
    after.EndProject();
}

TEST_F(Project, ANamedProjectIsRememberedAndNamesTheWindow)
{
    const TFileName file(m_folder.Path("projects/Album.spr"));
    {
        TProject project;
        project.LoadFromFile({}, false, false);
        ASSERT_TRUE(project.SaveAs(file, true));
        EXPECT_TRUE(project.IsRealProject());
        EXPECT_EQ(project.GetTitleSuffix(), " - Album");
        project.EndProject();
    }
    // The path stays in the settings under "Project" after the project has ended.
    EXPECT_EQ(TApplication::GetInstance()->GetActiveSettings().value("Project").toString(), file.ToQString());

    TProject reopened;
    reopened.LoadFromFile(file, false, false);
    EXPECT_EQ(reopened.GetProjectFile(), file);
    EXPECT_EQ(reopened.FileGroups().size(), 1u);
    reopened.EndProject();
}

TEST_F(Project, AnUnreadableOrForeignFileIsLeftAsItWas)
{
    TTaggedOutputStream foreign(ETaggedEncoding::Binary, "SFileGroup");
    foreign.WriteQString("not a project", "nam");
    foreign.Finish();
    // The length 36 in the first case covers the 35 characters of the literal and its terminating
    // zero.
    const std::pair<const char*, QByteArray> cases[] = {
        {"garbage.spr", QByteArray("\x01\x02garbage that is no tagged stream\xff", 36)},
        {"empty.spr", QByteArray()},
        {"foreign.spr", foreign.ToByteArray()},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        const TFileName file(m_folder.Write(name, content));
        TProject project;
        project.LoadFromFile(file, false, false);
        // The user still gets a working project.
        EXPECT_EQ(project.FileGroups().size(), 1u);
        EXPECT_FALSE(project.ActiveFileGroupKey().isNull());
        // The new group changes the project, and both _SaveAll and EndProject get a chance to
        // write. The file must keep its bytes all the same, because it could not be read as a
        // project.
        project.NewFileGroup(2, QUuid::createUuid(), true);
        project._SaveAll();
        project.EndProject();
        EXPECT_EQ(Read(file), content);
    }
}

TEST_F(Project, IdsReadWhileRemappingAreReplacedConsistently)
{
    TProject project;
    project.SetIdRemappingMode(1);
    const QUuid old = QUuid::createUuid();
    // While the mode is on, the project remembers which new id it gave for an old one, so
    // references to the same object stay equal. A null id stays null, since it refers to nothing.
    const QUuid mapped = project.MapId(old);
    EXPECT_NE(mapped, old);
    EXPECT_EQ(project.MapId(old), mapped);
    EXPECT_TRUE(project.MapId({}).isNull());
    project.SetIdRemappingMode(0);
    EXPECT_EQ(project.MapId(old), old);
}

TEST_F(Project, AGroupWithItsOwnFileIsNamedInTheProjectAndWrittenToItsFile)
{
    const TFileName own(m_folder.Path("groups/Linked.sfg"));
    TFileGroupId key;
    {
        TProject before;
        before.LoadFromFile({}, false, false);
        TFileGroup* group = before.NewFileGroup(2, QUuid::createUuid(), true);
        group->SetName("Linked");
        // No separate save of the group follows; its file is there once the project has ended.
        group->SetFileName(own);
        key = group->Key();
        const TRef<TDocument> document = Open("take.txt");
        before.InsertDoc(document.get(), 2, TDocViewPlacement::Ordinary(), false);
        before.EndProject();
    }
    // The group's file holds its files; the project holds its name.
    TFileGroup alone(QUuid::createUuid());
    ASSERT_TRUE(alone.ReadFromFile(own));
    ASSERT_EQ(alone.Items().size(), 1u);
    TTaggedInputStream stream(ETaggedEncoding::Binary, TProject::GetDefaultProjectFile());
    ASSERT_TRUE(stream.EnterChunk("sta"));
    ASSERT_TRUE(stream.EnterChunk("Grp"));
    // Index 1 is the second group, after the one that a new project starts with. The missing "emb"
    // and the set flag "ufn" mark it as kept in a file of its own.
    ASSERT_TRUE(stream.EnterChunk("grp", 1));
    EXPECT_FALSE(stream.HasTag("emb"));
    EXPECT_TRUE(stream.ReadBool(false, "ufn", 1));

    TProject after;
    after.LoadFromFile({}, false, false);
    ASSERT_EQ(after.FileGroups().size(), 2u);
    const TFileGroup* group = after.FindFileGroup(key);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->FileName(), own);
    EXPECT_EQ(group->Items().size(), 1u);
    after.EndProject();
}

} // namespace
