/*
 * Checks the step that moves a finished temporary file to its final name, together with its marker
 * and peak files. The first test covers a normal replacement and a move onto the same name, the
 * second a rename that cannot work. There a hook collects the warnings in a list, where the test
 * can read them.
 */
#include "audio/files/peaks/peak_file_name.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "support/environment.h"
#include "wave/document/saving/rendered_output_files.h"

#include <QFile>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

QStringList s_warnings;

TFileName Peaks(EPeakFileKind kind, const TScratchFolder& folder, const char* name)
{
    return GetPeakFileName(kind, TFileName(folder.Path(name)));
}

} // namespace

TEST(RenderedOutput, ReplacesTheFinalFileWithItsSideFiles)
{
    const TScratchFolder folder;
    folder.Write("out.tmp.wav", "new audio");
    folder.Write("out.tmp.mrk", "new markers");
    folder.Write("out.wav", "old audio");
    folder.Write("out.mrk", "old markers");
    const TFileName temporary(folder.Path("out.tmp.wav")), final(folder.Path("out.wav"));
    // GetPeakFileName gives a whole path but Write takes a name within the folder, so only the
    // part after the last slash is passed.
    folder.Write(GetPeakFileName(EPeakFileKind::Waveform, temporary).ToQString().section('/', -1), "new peaks");
    folder.Write(GetPeakFileName(EPeakFileKind::Spectrum, final).ToQString().section('/', -1), "stale spectrum");

    ASSERT_TRUE(MoveRenderedOutputIntoPlace(temporary, final));
    EXPECT_EQ(folder.Read("out.wav"), "new audio");
    EXPECT_EQ(folder.Read("out.mrk"), "new markers");
    EXPECT_FALSE(QFile::exists(temporary.ToQString()));
    EXPECT_EQ(QFile(Peaks(EPeakFileKind::Waveform, folder, "out.wav").ToQString()).exists(), true);
    // The temporary file brought no spectrum, so the old one goes as well: it belonged to the
    // replaced audio.
    EXPECT_FALSE(QFile::exists(Peaks(EPeakFileKind::Spectrum, folder, "out.wav").ToQString()));

    // The same name renames nothing.
    EXPECT_TRUE(MoveRenderedOutputIntoPlace(final, final));
    EXPECT_EQ(folder.Read("out.wav"), "new audio");
}

TEST(RenderedOutput, AFailedRenameKeepsBothFilesAndTellsTheUser)
{
    // The capture copies the present hook before it is replaced below, and the guard puts it back
    // even when an assertion ends the test early.
    const auto restore = qScopeGuard([hook = ExceptionWarningHook] { ExceptionWarningHook = hook; });
    s_warnings.clear();
    ExceptionWarningHook = [](const TException& exception, bool) { s_warnings << exception.message; };

    const TScratchFolder folder;
    folder.Write("out.tmp.wav", "new audio");
    // A folder that is not empty cannot be replaced by a file, so the rename must fail.
    folder.Write("target/keep.txt", "a folder stands where the file should go");
    const TFileName temporary(folder.Path("out.tmp.wav")), final(folder.Path("target"));

    EXPECT_FALSE(MoveRenderedOutputIntoPlace(temporary, final));
    EXPECT_EQ(folder.Read("out.tmp.wav"), "new audio");
    EXPECT_EQ(folder.Read("target/keep.txt"), "a folder stands where the file should go");
    ASSERT_EQ(s_warnings.size(), 1);
    EXPECT_TRUE(s_warnings[0].startsWith("The file could not be renamed."));
}
