/*
 * Checks the file list of the browser: the columns it adds for audio files, the text of file
 * sizes, and the proxy that sorts and filters the list. Before each test the fixture makes three
 * waves and a text file in a scratch folder, and Load() points a model at it and waits for the
 * listing. The expected audio cells follow from the formats and durations given to sox in SetUp().
 */
#include "base/file_names/file_name.h"
#include "shell/filebrowser/file_system_model.h"
#include "shell/filebrowser/file_system_sort_filter_proxy.h"
#include "support/environment.h"
#include "support/tools.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

// Audio files made by sox, so that the columns are checked against a tool we did not write.
class FileSystemModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        Make("float.wav", {"-r", "44100", "-c", "2", "-b", "32", "-e", "floating-point"}, "1");
        Make("long.wav", {"-r", "8000", "-c", "1", "-b", "8"}, "200");
        Make("short.wav", {"-r", "8000", "-c", "1", "-b", "16"}, "42");
        m_folder.Write("notes.txt", "not audio");
    }

    void Make(const QString& name, const QStringList& format, const QString& seconds)
    {
        // -n takes the place of an input file, since synth creates the sound itself, and -D turns
        // dithering off. The format options have to precede the output path, because sox applies
        // them to the file that follows.
        QStringList arguments{"-D", "-n"};
        arguments << format << m_folder.Path(name) << "synth" << seconds << "sine"
                  << "440";
        const TToolResult made = RunTool("sox", arguments);
        // A failed ASSERT leaves just this function, so SetUp() goes on to the next file; gtest
        // then skips the body of the test.
        ASSERT_EQ(made.exitCode, 0) << made.errors.data();
    }

    /// Points the model at the folder and waits until it has listed the four files.
    QModelIndex Load(TFileSystemModel& model)
    {
        // setRootPath() returns before the folder has been read. The model lists it in another
        // thread, so the rows arrive while the event loop runs.
        model.setRootPath(m_folder.Path());
        EXPECT_TRUE(QTest::qWaitFor([&] { return model.rowCount(model.index(m_folder.Path())) == 4; }));
        return model.index(m_folder.Path());
    }

    TScratchFolder m_folder;
};

TEST_F(FileSystemModelTest, FillsTheAudioColumnsForWavesOnly)
{
    TFileSystemModel model;
    model.m_docType = 1;
    Load(model);
    EXPECT_EQ(model.columnCount(), 9);
    // Looks the index up at each call, so it can be used again after ResetForDocumentType().
    const auto cell = [&](const QString& name, int column) {
        return model.index(m_folder.Path(name), column).data().toString();
    };
    EXPECT_EQ(cell("float.wav", TFileSystemModel::kSampleRateColumn), "44 100");
    EXPECT_EQ(cell("float.wav", TFileSystemModel::kBitsColumn), "32 F");
    EXPECT_EQ(cell("float.wav", TFileSystemModel::kChannelsColumn), "2");
    EXPECT_EQ(cell("float.wav", TFileSystemModel::kLengthColumn), "1 s");
    EXPECT_EQ(cell("float.wav", TFileSystemModel::kTypeColumn), "wav");
    EXPECT_EQ(cell("long.wav", TFileSystemModel::kSampleRateColumn), "8 000");
    EXPECT_EQ(cell("long.wav", TFileSystemModel::kBitsColumn), "8");
    // 200 seconds are 3 times 60 with 20 left over.
    EXPECT_EQ(cell("long.wav", TFileSystemModel::kLengthColumn), "3 mn 20 s");
    EXPECT_EQ(cell("short.wav", TFileSystemModel::kLengthColumn), "42 s");
    for (int column : {2, 4, 5, 6, 7, 8})
        EXPECT_EQ(cell("notes.txt", column), "") << column;
    EXPECT_EQ(model.index(m_folder.Path("float.wav"), 8).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignHCenter | Qt::AlignVCenter));
    EXPECT_EQ(model.headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString(), "Sample Rate in Hz");
    EXPECT_EQ(TFileSystemModel::GetColumnName(9), "");

    // Type 2 keeps the nine columns and leaves the audio cells empty, while type 8 goes down to
    // the four of QFileSystemModel.
    model.ResetForDocumentType(2);
    EXPECT_EQ(model.columnCount(), 9);
    EXPECT_EQ(cell("float.wav", TFileSystemModel::kSampleRateColumn), "") << "montages list no audio values";
    model.ResetForDocumentType(8);
    EXPECT_EQ(model.columnCount(), 4);
}

TEST_F(FileSystemModelTest, WritesSizesAndRefreshesWrittenFiles)
{
    // Kilobytes are cut to whole numbers, so 2047 / 1024 gives 1. The megabyte row shows one
    // decimal, 1572864 being 1.5 times 1048576, and the gigabyte row two.
    const struct {
        qint64 bytes;
        const char* text;
    } sizes[] = {{500, "500 bytes"}, {2047, "1 KB"}, {1572864, "1.5 MB"}, {3LL << 30, "3.00 GB"}};
    for (const auto& row : sizes)
        EXPECT_EQ(TFileSystemModel::SizeText(row.bytes), row.text);

    TFileSystemModel model;
    Load(model);
    const QString notes = m_folder.Path("notes.txt");
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    m_folder.Write("notes.txt", QByteArray(3000, 'x'));
    model.RefreshFile(TFileName(notes));
    EXPECT_EQ(changed.count(), 1);
    // 3000 bytes are about 2.9 KB, cut to 2.
    EXPECT_EQ(model.index(notes, TFileSystemModel::kSizeColumn).data().toString(), "2 KB");
    model.setRootPath(QDir::tempPath());
    EXPECT_FALSE(model.IsRefreshed(notes)) << "another folder drops the refreshed files";
}

TEST_F(FileSystemModelTest, TheProxySortsAudioColumnsByValueAndFiltersTheListedFolder)
{
    TFileSystemModel model;
    model.m_docType = 1;
    const QModelIndex root = Load(model);
    TFileSystemSortFilterProxy proxy;
    proxy.setSourceModel(&model);
    const auto names = [&] {
        QStringList list;
        const QModelIndex shown = proxy.mapFromSource(root);
        for (int row = 0; row < proxy.rowCount(shown); ++row)
            list << proxy.index(row, 0, shown).data().toString();
        return list;
    };
    proxy.sort(TFileSystemModel::kLengthColumn, Qt::AscendingOrder);
    // The text file has no length and comes first. As text, "3 mn 20 s" would stand before "42 s";
    // by value, 42 comes before 200.
    EXPECT_EQ(names(), QStringList({"notes.txt", "float.wav", "short.wav", "long.wav"}));
    proxy.sort(TFileSystemModel::kSampleRateColumn, Qt::DescendingOrder);
    EXPECT_EQ(names().first(), "float.wav") << "44 100 sorts after 8 000";
    const int column = proxy.sortColumn();
    proxy.sort(TFileSystemModel::kNameColumn, Qt::AscendingOrder);
    EXPECT_EQ(proxy.sortColumn(), column) << "the standard columns are the model's own sort";

    // The name of the listed folder need not match the pattern. If the folder were filtered out
    // itself, names() would have no valid parent to list the files under.
    proxy.setFilterRegExp(QRegExp("SH*", Qt::CaseInsensitive, QRegExp::Wildcard));
    EXPECT_EQ(names(), QStringList({"short.wav"}));
    EXPECT_TRUE(proxy.mapFromSource(root).isValid()) << "the folders above the listed one stay";
    proxy.setFilterRegExp(QString());
    EXPECT_EQ(names().size(), 4);
}

} // namespace
