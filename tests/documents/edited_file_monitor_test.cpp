/*
 * Checks how names for externally edited files are made and how a monitor reports an edited file.
 * A monitor watches the file of its segment and sends one signal, with its id and the segment,
 * once the file has stayed unchanged.
 */
#include "base/files/file.h"
#include "documents/edited_file_monitor.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QSignalSpy>

namespace {

TEST(ExternalEditFileName, PrefixAndCounter)
{
    const TScratchFolder folder;
    const TFileName first = MakeExternalEditFileName(TFileName(folder.Path()), "Take", nullptr);
    EXPECT_EQ(first.ToQString(), folder.Path("Take.wav"));
    folder.Write("Take.wav", "x");
    EXPECT_EQ(MakeExternalEditFileName(TFileName(folder.Path()), "Take", nullptr).ToQString(),
              folder.Path("Take_1.wav"));
    // The counter is found for the name without the prefix: Take.wav exists, so the result is
    // Take_1 even though no prefixed file is there.
    EXPECT_EQ(MakeExternalEditFileName(TFileName(folder.Path()), "Take", "sonarix_").ToQString(),
              folder.Path("sonarix_Take_1.wav"));

    // Without a folder only the beginning and the ending are checked, as a counter may come
    // between.
    const TFileName temporary = MakeExternalEditFileName({}, "Other", "sonarix_");
    EXPECT_TRUE(temporary.GetFileName().ToQString().startsWith("sonarix_Other"));
    EXPECT_TRUE(temporary.ToQString().endsWith(".wav"));
}

TEST(EditedFileMonitor, TellsOnceTheFileStaysUnchanged)
{
    // The spy stores signal arguments as QVariant, so their types have to be registered first.
    RegisterExternalEditMetaTypes();
    const TScratchFolder folder;
    TEditedWaveSegment segment;
    segment.tempFile = folder.Write("edit.wav", "one");
    segment.start = 5;
    segment.end = 9;
    TEditedFileMonitor monitor(segment);
    QSignalSpy spy(&monitor, &TEditedFileMonitor::signalExternallyEditedFileStableChange);
    EXPECT_GT(monitor.Id(), 0);
    // Made after the first monitor, so its own notice serves as a clock for the wait below.
    TEditedFileMonitor second(segment);
    EXPECT_GT(second.Id(), monitor.Id());
    QSignalSpy secondSpy(&second, &TEditedFileMonitor::signalExternallyEditedFileStableChange);

    ASSERT_TRUE(WaitUntil([&] { return spy.count() == 1; }));
    EXPECT_EQ(spy.at(0).at(0).value<TFileBeingModifiedId>(), monitor.Id());
    EXPECT_EQ(spy.at(0).at(1).value<TEditedWaveSegment>().end, 9);
    // Its timer is gone: while the second monitor comes to its own notice, the first gives no other.
    ASSERT_TRUE(WaitUntil([&] { return secondSpy.count() == 1; }));
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
