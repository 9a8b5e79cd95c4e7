/*
 * Drives TFile, its buffered writes and TMemoryMappedFile against real files in a scratch folder,
 * then compares what the calls return with what is on disk. Failures come either from the file
 * system itself or from scoped fault objects that make chosen operations fail with a chosen errno,
 * so the place of such an object decides which calls it can reach. Errors are compared by the text
 * that FailureOf takes from the exception. Buffered bytes may reach the disk later than the call
 * that wrote them, so the order of write, wait, close and read matters in the cache tests.
 */
#include "base/files/caches/parallel_writer_thread.h"
#include "base/files/file_hooks.h"
#include "base/files/memory_mapped_file.h"
#include "base/threads/call_stack_tags.h"
#include "base/threads/common_global.h"
#include "file_test_tools.h"

#include <QScopedValueRollback>

#include <thread>

namespace {

constexpr int kMiB = 1 << 20;

// The text depends on more than errno: ENOENT is explained by a missing file for "none" but by a
// missing folder for "no/a", and EACCES on creating "there" is explained by the name being taken.
// EIO gets no second line.
TEST(File, ExplainsWhyItCannotOpen)
{
    const TScratchFolder folder;
    folder.Write("there", "x");
    const QString notOpened = "\nAn error occurred. This file could not be opened.";
    const QString notCreated = "\nAn error occurred. This file could not be created.";
    const struct {
        const char* name;
        unsigned flags;
        int error;
        QString message;
    } cases[] = {
        {"none", kFileRead, ENOENT, notOpened + "\nThis file does not exist."},
        {"no/a", kFileRead, ENOENT, notOpened + "\nThe folder of this file does not exist."},
        {"there", kFileRead, EIO, notOpened},
        {"no/a", kFileCreate, ENOENT, notCreated + "\nThe folder of this file does not exist."},
        {"there", kFileCreate, EACCES, notCreated + "\nThis file name is already in use. Use another file name."},
        {"a?b", kFileCreate, EINVAL, notCreated + "\nThe file name contains invalid characters."},
        {"there", kFileRead, EBUSY,
         "\nThis file could not be accessed. It is already in use by this application or another."},
    };
    for (const auto& test : cases) {
        // The fault has to last because the same case opens the file twice, once throwing and once
        // with kFileNoThrow.
        const TScopedFileFault fault({.only = EFileOperation::Open, .error = test.error, .lasting = true});
        const QString path = folder.Path(test.name);
        EXPECT_EQ(FailureOf([&] { TFile(path, test.flags); }), path + test.message);
        // With kFileNoThrow the same failure leaves a closed object instead of raising an
        // exception.
        EXPECT_FALSE(TFile(path, test.flags | kFileNoThrow).IsOpen());
    }

    // Without .lasting the busy state passes, and the open must get over it and succeed. Compare
    // the lasting EBUSY above, which ends in a message.
    const TScopedFileFault brieflyBusy({.error = EBUSY});
    EXPECT_TRUE(TFile(folder.Path("there"), kFileRead).IsOpen());
    EXPECT_THROW(TFile(folder.Path(), kFileRead), TException);
}

TEST(File, ReadsSeeksAndResizesBeyondFourGigabytes)
{
    const TScratchFolder folder;
    TFile file(folder.Path("a"), kFileCreate);
    // Lies above 2^32 = 4294967296, so an offset cut to 32 bits anywhere would give wrong
    // positions below.
    constexpr int64_t kFar = 5'000'000'000;
    // Seeking past the end of the empty file is allowed; the write then makes it kFar + 6 bytes
    // long.
    file.Seek(kFar);
    file.Write("abcdef", 6);

    char text[8] = {};
    EXPECT_EQ(file.Seek(-4, ESeekOrigin::End), kFar + 2);
    // Seven are asked for but four remain, from kFar + 2 to kFar + 5. The eighth byte of the array
    // stays zero and ends the string.
    EXPECT_EQ(file.ReadSome(text, 7), 4);
    EXPECT_STREQ(text, "cdef");
    EXPECT_EQ(file.Seek(-1, ESeekOrigin::Current), kFar + 5);
    // One byte remains and two are wanted, so the read reports false. It still moves to the end,
    // which is why the next read of a single byte throws.
    EXPECT_FALSE(file.Read(text, 2, false));
    EXPECT_THROW(file.Read(text, 1), TException);
    EXPECT_THROW(file.Read(text, -1), TException);
    EXPECT_EQ(file.Seek(-1, ESeekOrigin::Start, false), -1);

    file.Resize(3);
    EXPECT_EQ(file.GetSize(), 3);
    // From the end, 3 - 10 = -7 is clamped to 0, whereas a negative offset from the start is an
    // error, reported as -1 above.
    EXPECT_EQ(file.Seek(-10, ESeekOrigin::End), 0);
    const TScopedFileFault fault({});
    EXPECT_EQ(FailureOf([&] { file.Resize(1); }), "An error occurred. The file could not be resized.");
}

TEST(File, TemporaryFilesVanishUnlessKept)
{
    const TScratchFolder folder;
    // Each of these three objects dies at the end of its own statement, so the files must be gone
    // by the time the folder is listed.
    TFile(folder.Path(), kFileTempName | kFileTemporary).writeInCache("abc", 3);
    TFile(folder.Path("a"), kFileCreate | kFileDeleteUnlessKept).Write("abc", 3);
    TFile(folder.Path("b"), kFileCreate).DeleteOnClose();
    EXPECT_EQ(ListTree(folder.Path()), "");

    // Covers reopening for reading, reopening for writing and not reopening. In each case the file
    // must outlive Close although it was created with kFileDeleteUnlessKept.
    for (const unsigned newFlags : {unsigned(kFileRead), unsigned(kFileWrite), TFile::kStayClosed}) {
        TFile file(folder.Path("kept"), kFileCreate | kFileDeleteUnlessKept | kFileParallelWrite);
        const int64_t firstId = file.GetId().id;
        file.writeInCache("abcdef", 6);
        // The six bytes may still be buffered here, so they have to be written out before the cut
        // to four; "abcd" below shows both steps.
        file.SetSizeAndReopen(4, newFlags, true);
        // The id changes even when the file stays closed, so an id noted earlier no longer
        // identifies the object's file.
        EXPECT_NE(file.GetId().id, firstId);
        EXPECT_EQ(file.IsOpen(), newFlags != TFile::kStayClosed);
        file.Close();
        EXPECT_EQ(folder.Read("kept"), "abcd");
    }
}

TEST(File, UnprotectsForTheOwnerAndOnlyWhileOpen)
{
    const TScratchFolder folder;
    const QString path = folder.Write("a", "x");
    for (const unsigned mode : {0444u, 0664u}) {
        SetMode(path, mode);
        TFile file(path, kFileUnprotect);
        // Only the owner's write bit is added: 0444 becomes 0644, while 0664 already has it and
        // stays as it is. Closing restores the former mode.
        EXPECT_EQ(ModeOf(path), mode | 0200);
        file.Close();
        EXPECT_EQ(ModeOf(path), mode);
    }
}

TEST(File, ReplaceWithNeverLosesEitherFile)
{
    const TScratchFolder folder;
    TFile file;
    ForEachFileFault(
        {},
        [&] {
            // The same object is opened again for each run, whatever state the previous run left
            // it in.
            file.Open(folder.Path("a"), kFileCreate | kFileLocked);
            file.Write("old", 3);
            folder.Write("b", "newer");
        },
        [&] { return file.ReplaceWith(folder.Path("b")); },
        [&](bool replaced) {
            const QByteArray both = folder.Read("a") + '|' + folder.Read("b");
            // Two outcomes are allowed: the new content is in "a" and "b" is gone, or both files
            // are untouched, the call returned false and the old file is still open.
            EXPECT_TRUE(both == "newer|" || (both == "old|newer" && !replaced && file.IsOpen())) << both.constData();
        });
    // Five is the length of "newer", so after the last run the object must be attached to the
    // replacement.
    EXPECT_EQ(file.GetSize(), 5);
}

TEST(File, AnnouncesWhatHappensUnlessSuppressed)
{
    // The hook is a plain function pointer and cannot capture, hence the static list. It is
    // cleared because it would survive a repeated run of the test.
    static QStringList events;
    events.clear();
    const QScopedValueRollback hook(
        FileEventHook, +[](const TFileName& path, EFileEvent event, unsigned flags) {
            events.append(QString("%1 %2 %3").arg(path.GetFileName().ToQString()).arg(int(event)).arg(flags, 0, 16));
        });
    const TScratchFolder folder;
    TFile(folder.Path("a"), kFileCreate).Close();
    TFile::Rename(folder.Path("a"), folder.Path("b"), true, true);
    TFile::Remove(folder.Path("b"), true);
    const QScopedValueRollback quiet(TCallStackTags::ForCurrentThread().fileEventSuppression, 1);
    TFile(folder.Path("c"), kFileCreate).Close();
    // Creating, closing, renaming and removing report 0, 1, 3 and 2 in that order, and renaming
    // reports the new name. "c" is missing because suppression was raised before it was created.
    EXPECT_EQ(events.join('|'), "a 0 38|a 1 38|b 3 0|b 2 0");
}

TEST(WriteCache, EveryByteArrivesInItsPlace)
{
    const TScratchFolder folder;
    const QByteArray bytes = MakePattern(21 * kMiB + 17);
    // Declared last so that it is destroyed first: the threads are joined while the folder and the
    // bytes they refer to still exist.
    std::vector<std::jthread> writers;
    for (const unsigned flags : {0u, 0u + kFileParallelWrite, kFileParallelWrite | 0u | kFileLocked}) {
        writers.emplace_back([&, flags] {
            const QString name = QString::number(flags);
            TFile file(folder.Path(name), kFileCreate | flags);
            // The step is no power of two, so pieces straddle buffer boundaries. 22020113 bytes
            // take 74 calls, the last with 119602 bytes.
            for (int done = 0; done < bytes.size(); done += 300007)
                file.writeInCache(bytes.constData() + done, std::min(300007, bytes.size() - done));
            // "head" goes through the cache to offsets 2 to 5, then the direct write puts "!" at
            // 4. The result is "he!d" only if the cached bytes do not land after the direct ones.
            file.Seek(2);
            file.writeInCache("head", 4);
            file.Seek(4);
            file.Write("!", 1);
            file.Seek(0, ESeekOrigin::End);
            file.writeInCache("tail", 4);
            EXPECT_TRUE(file.Close());
            EXPECT_TRUE(folder.Read(name) == QByteArray(bytes).replace(2, 4, "he!d") + "tail") << flags;
        });
    }
}

TEST(WriteCache, ABackgroundFailureReachesItsOwnerOnly)
{
    const TScratchFolder folder;
    const QByteArray bytes = MakePattern(4 * kMiB);
    TFile failing(folder.Path("failing"), kFileCreate | kFileParallelWrite);
    TFile healthy(folder.Path("healthy"), kFileCreate | kFileParallelWrite);
    // Limited by path, so the second write of one file fails while the other file goes through the
    // same writer undisturbed.
    const TScopedFileFault fault({.nth = 2, .only = EFileOperation::Write, .path = "failing", .error = ENOSPC});

    const QString message = FailureOf([&] {
        for (int buffer = 0; buffer < 3; ++buffer)
            failing.writeInCache(bytes.constData(), bytes.size());
        failing.WaitForWrites();
    });
    healthy.writeInCache("fine", 4);
    EXPECT_TRUE(message.startsWith("There is not enough disk space on partition \""));
    // The failure is remembered: even a call with no bytes raises it again with the same text.
    EXPECT_EQ(FailureOf([&] { failing.writeInCache("x", 0); }), message);

    // What did reach the disk can still be given a correct header.
    failing.Seek(0);
    failing.Write("RIFF", 4);
    // The header was written, yet Close still reports the earlier failure. Exactly one 4 MiB
    // buffer is on disk, since nothing after the failed second one was added.
    EXPECT_FALSE(failing.Close());
    EXPECT_TRUE(folder.Read("failing") == "RIFF" + bytes.mid(4));
    EXPECT_TRUE(healthy.Close());
    EXPECT_EQ(folder.Read("healthy"), "fine");
}

TEST(WriteCache, CloseReportsTheLastBuffer)
{
    const TScratchFolder folder;
    for (const unsigned flags : {0u, 0u + kFileParallelWrite}) {
        TFile file(folder.Path("a"), kFileCreate | flags);
        file.writeInCache("abc", 3);
        // Installed after the three bytes were buffered, so the error first shows up when Close
        // writes them.
        const TScopedFileFault fault({.only = EFileOperation::Write});
        EXPECT_FALSE(file.Close());
    }
}

TEST(WriteCache, AFileMayOutliveTheWriterThread)
{
    const TScratchFolder folder;
    TFile file(folder.Path("a"), kFileCreate | kFileParallelWrite);
    file.writeInCache("ab", 2);
    // An empty write with a null pointer is accepted and leaves the buffered bytes alone.
    file.writeInCache(nullptr, 0);
    // Finishing the writer puts "ab" on disk while the file is still open. Later cached writes
    // must work without it.
    TCommonGlobal::Instance().ParallelWriter().Finish();
    EXPECT_EQ(folder.Read("a"), "ab");
    file.writeInCache("cd", 2);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(folder.Read("a"), "abcd");
}

TEST(MemoryMappedFile, ShowsTheFileAsItWas)
{
    const TScratchFolder folder;
    TFile file(folder.Write("a", "abc"), kFileReadWrite);
    {
        const TMemoryMappedFile mapped(file);
        mapped.GetData()[0] = 'A';
        file.Seek(3);
        file.Write("d", 1);
        // The appended byte is in the file but not in the view, which keeps the three bytes it had
        // when it was made.
        EXPECT_EQ(QByteArray(mapped.GetData(), mapped.GetSize()), "Abc");
    }
    EXPECT_EQ(folder.Read("a"), "Abcd");
    file.Resize(0);
    // Braces are needed: with parentheses the statement would declare a new variable called file.
    EXPECT_EQ(FailureOf([&] { TMemoryMappedFile{file}; }), "Unknown file error: Unable to create mapped file.");
    file.Close();
    EXPECT_TRUE(FailureOf([&] { TMemoryMappedFile{file}; }).startsWith(folder.Path("a") + '\n'));
}

} // namespace
