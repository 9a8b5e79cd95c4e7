/*
 * Tests lists of file names, groups of files that belong together, and split folder and title
 * pairs. Names go from URLs, text or a scratch folder into a container and are compared after
 * conversion back. The last test sends them through a tagged binary stream, with and without a
 * base folder, and expects the same absolute paths.
 */
#include "base/file_names/file_name_list.h"
#include "base/file_names/file_name_union.h"
#include "base/file_names/folder_and_title.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "support/environment.h"
#include "support/printers.h"

#include <QUrl>

#include <gtest/gtest.h>

TEST(FileNameList, TextForms)
{
    TFileNameList list(
        {QUrl("https://example.org/x"), QUrl::fromLocalFile("/a/x.wav"), QUrl::fromLocalFile("/b/y.aif")});
    // The web address appears in none of the texts. The quoted form puts an empty pair of quotes
    // before the names.
    EXPECT_EQ(list.ToText(true, EFileListStyle::Bars), "/a/x.wav|/b/y.aif");
    EXPECT_EQ(list.ToText(false, EFileListStyle::Quoted), R"("" "x.wav" "y.aif")");
    EXPECT_EQ(JoinFileNames(list.ToVector(), ", "), "/a/x.wav, /b/y.aif");

    // Bars and tabs both separate. Blanks are trimmed and empty parts dropped only if there is a
    // separator: " a.wav " alone keeps its blanks, and an empty text gives one empty name.
    const std::pair<const char*, QStringList> cases[] = {
        {" a.wav ", {" a.wav "}}, {" a.wav | b.wav\tc |", {"a.wav", "b.wav", "c"}}, {"|", {}}, {"", {""}}};
    for (const auto& [text, names] : cases) {
        list.SetFromText(text);
        EXPECT_EQ(list.ToQStringList(), names) << text;
    }
}

TEST(FileNameList, KeepsOnlyExistingFilesOnRequest)
{
    const TScratchFolder folder;
    const QString file = folder.Write("a.wav", "");
    TFileNameList list;
    // With true, the folder is dropped as well as the missing file, since it is not a file.
    list.AppendQStringList({folder.Path(), file, folder.Path("missing.wav")}, true);
    EXPECT_EQ(list.ToQStringList(), QStringList{file});

    TFileNameUnion files = MakeFileNameUnions(list).first();
    EXPECT_TRUE(files.AllFilesExist());
    files.names << "missing.wav";
    EXPECT_FALSE(files.AllFilesExist());
    // An empty group answers false, not true for want of a missing file.
    EXPECT_FALSE(TFileNameUnion().AllFilesExist());
}

TEST(FileNameList, DuplicatesAgreeInCaseAndKey)
{
    QVector<TFileName> names{"/x/b.wav", "/x/B.wav", "/x/b.wav", "/x/a.wav"};
    // The key is part of the comparison, so this entry is no duplicate until the same path is
    // added with the default key.
    names[2].key = 1;
    EXPECT_FALSE(FindFirstDuplicate(names));
    // The search sorts the caller's vector in place.
    EXPECT_EQ(names[0], "/x/a.wav");
    names << "/x/b.wav";
    EXPECT_EQ(FindFirstDuplicate(names).value_or(""), "/x/b.wav");
}

TEST(FileNameUnion, EqualityAndStoredForm)
{
    const TFileNameUnion one(TFileName("/in/take.L.wav"));
    TFileNameUnion two = one, other = one;
    // A further name leaves equality and hash unchanged, while a different case in the first name
    // makes the groups unequal.
    two.names << "take.R.wav";
    other.names = QStringList{"TAKE.L.wav"};
    EXPECT_TRUE(one == two && qHash(one) == qHash(two));
    EXPECT_FALSE(one == other);
    // Indices start at 0, so 2 is past the end of two names and gives an empty name.
    EXPECT_TRUE(two.GetFileName(2).IsEmpty());

    const TFileName base("/in/project");
    TFolderAndTitle output, readOutput;
    SetFolderAndTitle(output, "/out/mix.wav");
    for (const TFileName* baseFolder : {&base, static_cast<const TFileName*>(nullptr)}) {
        TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
        two.WriteToStream(out, baseFolder, "files", 1);
        output.WriteToStream(out, "output");

        TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
        TFileNameUnion read;
        // The group was stored under index 1. Reading without it fails and must leave the stream
        // usable for the next attempt.
        EXPECT_FALSE(read.ReadFromStream(in, baseFolder, "files"));
        EXPECT_TRUE(read.ReadFromStream(in, baseFolder, "files", 1));
        EXPECT_EQ(read.ToQStringList().join(' '), "/in/take.L.wav /in/take.R.wav");
        EXPECT_EQ(read.modelName, "take.L.wav");
        EXPECT_TRUE(readOutput.ReadFromStream(in, "output"));
        EXPECT_TRUE(readOutput == (TFolderAndTitle{"/out", "mix.wav"}));
    }
}
