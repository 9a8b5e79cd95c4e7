/*
 * Tests tagged streams together with the file system: recognising the encoding, reporting missing
 * files, saving, and file names stored in a document. Each test that writes works in a scratch
 * folder of its own. The tests of saving check the file's state afterwards as well as the result,
 * since a failed save must not cost the user the old file.
 */
#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "support/environment.h"
#include "support/file_faults.h"
#include "support/printers.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

using enum ETaggedEncoding;

TEST(TaggedFiles, XmlIsRecognisedBehindAByteOrderMark)
{
    const TScratchFolder folder;
    TTaggedOutputStream out(Xml, "Test");
    out.WriteInt32(7, "Ver");
    // The text starts with the three bytes of a UTF-8 byte order mark. Binary is asked for, but
    // the content decides.
    TTaggedInputStream in(Binary, TFileName(folder.Write("a.xml", "\xEF\xBB\xBF" + out.ToByteArray())));
    EXPECT_EQ(in.ReadInt32(0, "Ver"), 7);
}

TEST(TaggedFiles, AMissingFileIsReportedWithItsName)
{
    const TFileName file("/no/such.dat");
    // With Invalidate the stream merely becomes invalid. The constructor below, called without it,
    // throws instead.
    EXPECT_FALSE(TTaggedInputStream(Binary, file, EOnDamage::Invalidate).IsValid());
    try {
        TTaggedInputStream in(Binary, file);
        // Reached if the constructor did not throw.
        ADD_FAILURE();
    } catch (const TException& error) {
        EXPECT_EQ(error.message, "The file is damaged (or it is of the wrong format).\n\n/no/such.dat");
    }
}

TEST(TaggedFiles, SavingCreatesTheFolderAndCanKeepTheTimes)
{
    const TScratchFolder folder;
    const TFileName file = folder.Path("new/folder/a.dat");
    TTaggedOutputStream out(Binary, "Test");
    ASSERT_TRUE(out.saveAs(file));
    const QDateTime past = QDateTime::fromSecsSinceEpoch(1000000000);
    // Dates the file far back, so that times renewed by the second save would show.
    TFile::SetTimes(file, nullptr, &past, &past);
    ASSERT_TRUE(out.saveAs(file, true, true));
    EXPECT_TRUE(TFile::GetModificationTime(file) == past);
    EXPECT_EQ(TTaggedInputStream(Binary, file).RootName(), "Test");
}

TEST(TaggedFiles, AFailedSaveSaysSoAndLeavesTheOldFile)
{
    const TScratchFolder folder;
    const TFileName file = folder.Write("a.dat", "old");
    TTaggedOutputStream out(Binary, "Test");
    // Each fault hits another stage of saving, up to the final rename. Until that has worked, the
    // old file has to stay untouched.
    for (const EFileOperation operation : {EFileOperation::Write, EFileOperation::Flush, EFileOperation::Rename}) {
        const TScopedFileFault fault({.only = operation});
        EXPECT_FALSE(out.saveAs(file));
        EXPECT_EQ(folder.Read("a.dat"), "old");
        // Hidden files are counted too, so a temporary file left behind would be found.
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

TEST(TaggedFiles, NamesFollowAProjectThatHasMoved)
{
    const TScratchFolder folder;
    const TFileName oldBase = folder.Path("old/project");
    const TFileName take = folder.Path("old/audio/take.wav");
    // This is the one audio file that really exists; the other names are just paths.
    const TFileName movedTake = folder.Write("new/audio/take.wav", "");
    const TFileName movedBase = folder.Path("new/project");
    const TFileName emptyBase = folder.Path("elsewhere/project");

    for (const ETaggedEncoding encoding : {Raw, Binary, Xml}) {
        TTaggedOutputStream out(encoding, "Test");
        // The name is stored relative to the project as well as in full: "audio/take.wav" beside
        // "old/project" becomes "new/audio/take.wav" beside "new/project".
        out.WriteFileName(take, &oldBase, "own");
        out.WriteFileNamePair(take, &oldBase, "pair");
        out.WritePathPair(take.GetParent(), &oldBase, "path");

        for (const TFileName* base : {&movedBase, &emptyBase, static_cast<const TFileName*>(nullptr)}) {
            // The relative name is used if it leads to an existing file. Under the empty base it
            // does not, and without a base it cannot be resolved, so both cases fall back to the
            // full name.
            const TFileName& expected = base == &movedBase ? movedTake : take;
            TTaggedInputStream in(encoding, out.ToByteArray());
            EXPECT_EQ(in.ReadFileName(base, "own"), expected);
            EXPECT_EQ(in.ReadFileNamePair(base, "pair"), expected);
            // A folder alone would not show that it is the right one, so the reader is given a
            // file to look for in it.
            EXPECT_EQ(in.ReadPathPair(base, "take.wav", "path"), expected.GetParent());
        }
    }
}
