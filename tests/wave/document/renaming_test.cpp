/*
 * Checks that a wave's marker and peak files are taken along when its audio file is renamed or
 * listed for deletion. The tests lay out real files in a scratch folder, open the audio as a wave,
 * rename it or ask for its file lists, and then look at the folder and the wave's own names. Side
 * files hold plain words, so their contents show which file ended up where.
 */
#include "audio/files/objects/audio_file.h"
#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "support/environment.h"
#include "support/tools.h"
#include "wave/document/marker_side_file.h"
#include "wave/document/wave.h"

#include <QFile>

namespace {

QString MakeTone(const TScratchFolder& folder, const QString& name, const QString& frequency)
{
    const QString path = folder.Path(name);
    const TToolResult made =
        RunTool("sox", {"-D", "-n", "-r", "8000", "-c", "1", "-b", "16", path, "synth", "0.05", "sine", frequency});
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return path;
}

// Drops the folders, so that lists can be compared by file name, order included.
QStringList Names(const QVector<TFileName>& names)
{
    QStringList list;
    for (const TFileName& name : names)
        list.append(QFileInfo(name.ToQString()).fileName());
    return list;
}

TEST(WaveRenaming, CarriesTheSideFiles)
{
    const TScratchFolder folder;
    MakeTone(folder, "take.wav", "440");
    folder.Write("take.mrk", "markers");
    folder.Write("take.wav.gpk", "peaks");
    folder.Write("take.wav.mpk", "spectrum");
    folder.Write("final.mrk", "stale markers");
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(folder.Path("take.wav")), 0, nullptr, false);

    QVector<TFileName> replaced;
    ASSERT_TRUE(wave->RenameFile(TFileName(folder.Path("final.wav")), 0, &replaced));
    // The old names come back with the audio first, then the markers and the two peak files.
    EXPECT_EQ(Names(replaced), (QStringList{"take.wav", "take.mrk", "take.wav.gpk", "take.wav.mpk"}));
    EXPECT_EQ(folder.Read("final.mrk"), "markers") << "an existing marker file is replaced";
    EXPECT_EQ(folder.Read("final.wav.gpk"), "peaks");
    EXPECT_EQ(folder.Read("final.wav.mpk"), "spectrum");
    EXPECT_FALSE(QFile::exists(folder.Path("take.wav")));
    EXPECT_EQ(wave->GetFileNames().first().ToQString(), folder.Path("final.wav"));
    ASSERT_TRUE(wave->GetSourceFiles()[0]->GetDiskFile());
    EXPECT_EQ(wave->GetSourceFiles()[0]->GetDiskFile()->GetFileName().ToQString(), folder.Path("final.wav"));
    EXPECT_TRUE(wave->GetSourceFiles()[0]->GetDiskFile()->IsOpen()) << "the audio file is open again";
}

TEST(WaveRenaming, AnotherExtensionOfTheFormat)
{
    // The marker name replaces the extension, while the peak names above are added to the whole
    // file name, as in take.wav.gpk.
    EXPECT_EQ(GetMarkerFileName(TFileName("/m/take.aif"), false).ToQString(), "/m/take.mrk");
    EXPECT_EQ(GetMarkerFileName(TFileName("/m/take.wav"), false).ToQString(), "/m/take.mrk")
        << "x.wav and x.aif share x.mrk";
}

TEST(WaveRenaming, NamesThatDifferInCaseAreTwoFiles)
{
    const TScratchFolder folder;
    // This needs a file system that tells upper from lower case; elsewhere the second tone would
    // overwrite the first.
    MakeTone(folder, "a.wav", "440");
    MakeTone(folder, "A.wav", "1000");
    folder.Write("a.mrk", "lower");
    folder.Write("A.mrk", "upper");
    // The two tones differ in frequency, so these bytes would show it if a.wav had taken the place
    // of A.wav.
    const QByteArray upper = folder.Read("A.wav");
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(folder.Path("a.wav")), 0, nullptr, false);

    // "A.wav" is another file: the rename is refused and neither file is touched.
    EXPECT_FALSE(wave->CheckRenameTarget(TFileName(folder.Path("A.wav")), nullptr));
    QVector<TFileName> oldNames, newNames;
    // A refusal gives false, leaves the list of old names empty and leaves the wave with an open
    // file.
    EXPECT_FALSE(wave->doc_doRenameAs(TFileName(folder.Path("A.wav")), &oldNames, &newNames, 0));
    EXPECT_TRUE(oldNames.isEmpty());
    EXPECT_EQ(folder.Read("A.wav"), upper);
    EXPECT_TRUE(QFile::exists(folder.Path("a.wav")));
    EXPECT_EQ(folder.Read("a.mrk"), "lower");
    EXPECT_EQ(folder.Read("A.mrk"), "upper");
    EXPECT_TRUE(wave->GetSourceFiles()[0]->GetDiskFile()->IsOpen()) << "reopened under its old name";

    // Without the other audio file the rename goes ahead.
    QFile::remove(folder.Path("A.wav"));
    ASSERT_TRUE(wave->RenameFile(TFileName(folder.Path("A.wav")), 0, nullptr));
    EXPECT_TRUE(QFile::exists(folder.Path("A.wav")));
    EXPECT_FALSE(QFile::exists(folder.Path("a.wav")));
    EXPECT_EQ(folder.Read("A.mrk"), "lower");
}

TEST(WaveRenaming, DeletionListsTheSideFiles)
{
    const TScratchFolder folder;
    MakeTone(folder, "take.wav", "440");
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(folder.Path("take.wav")), 0, nullptr, false);
    TFileNameList files;
    ASSERT_TRUE(wave->PrepareDeletion(false, &files));
    // Here the markers come last. take.mrk is listed although the test writes it only further
    // down.
    EXPECT_EQ(Names(files.ToVector()), (QStringList{"take.wav", "take.wav.gpk", "take.wav.mpk", "take.mrk"}));

    TFileNameList used;
    folder.Write("take.mrk", "markers");
    // With the marker file now in place, the list for use holds it beside the audio but leaves out
    // the peak files.
    ASSERT_TRUE(wave->GetFileNamesForUse(used, false, false));
    EXPECT_EQ(Names(used.ToVector()), (QStringList{"take.wav", "take.mrk"}));
}

} // namespace
