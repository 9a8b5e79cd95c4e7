/*
 * Checks the list of output formats: how it is streamed, how its entries load their presets, which
 * file names a selection derives from a base name, how metadata is copied, and the table model
 * that edits the list. A selection holds both a single format and the list, and useMulti decides
 * which of them counts. The fixture builds entries with their formats already loaded, so tests
 * that use them need no preset files. Stream and Read let a test write tags by hand and read them
 * back as a setting.
 */
#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/files/settings/format_selection.h"
#include "audio/files/settings/multi_format_model.h"
#include "audio/files/settings/multi_format_setting.h"
#include "base/file_names/file_name_list.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "support/environment.h"
#include "support/printers.h"

namespace {

using enum EFileType;
using TItem = TMultiAudioFileFormatConfig::TItem;

class MultiFormat : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (GetFioPlugins().empty()) {
            InitFioPlugins();
            InitAudioFileFormat();
        }
    }

    static std::unique_ptr<TAudioFileFormatConfig> Format(EFileType type)
    {
        auto format = std::make_unique<TAudioFileFormatConfig>();
        format->fileType = format->encoding = type;
        format->Resolve();
        return format;
    }

    /// An entry whose format is already loaded.
    static TItem Entry(EFileType type, const QString& subfolder = {}, const QString& suffix = {}, bool active = true)
    {
        TItem item;
        // The name carries the number of the type, so an Mp3 entry is called "Format 8.dat"; the
        // test of the table model relies on this.
        item.presetName = QString("Format %1.dat").arg(int(type));
        item.subfolder = subfolder;
        item.suffix = suffix;
        item.active = active;
        item.config = Format(type);
        return item;
    }

    // Switches the list on as well, because the single format would count otherwise; tests that
    // need the other mode turn useMulti off afterwards.
    static TAudioFileFormatSelection Multi(std::vector<TItem> entries)
    {
        TAudioFileFormatSelection selection;
        selection.useMulti = true;
        selection.multi.entries = std::move(entries);
        return selection;
    }

    // Wraps what the callback writes in an "mfc" chunk. The chunk closes at the end of the inner
    // block, which has to happen before the bytes are taken.
    static QByteArray Stream(const std::function<void(TTaggedOutputStream&)>& fill)
    {
        TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
        {
            const auto chunk = out.Chunk("mfc");
            fill(out);
        }
        return out.ToByteArray();
    }

    static TMultiAudioFileFormatConfig Read(const QByteArray& bytes)
    {
        TMultiAudioFileFormatConfig setting;
        // A new setting has this on, so it is switched off first; a true value after reading can
        // then come only from the stream.
        setting.multicoreRendering = false;
        TTaggedInputStream in(ETaggedEncoding::Binary, bytes);
        EXPECT_TRUE(setting.ap_readContents(in, 0, "mfc"));
        return setting;
    }
};

TEST_F(MultiFormat, SettingStreamsItsEntries)
{
    TMultiAudioFileFormatConfig setting;
    EXPECT_TRUE(setting.multicoreRendering);
    setting.multicoreRendering = false;
    TTaggedOutputStream empty(ETaggedEncoding::Binary, "Test");
    setting.ap_writeContents(empty, 0, "mfc");
    TTaggedInputStream emptyIn(ETaggedEncoding::Binary, empty.ToByteArray());
    // An empty list still writes the outer chunk, but leaves out the "fmt" chunk inside it.
    ASSERT_TRUE(emptyIn.EnterChunk("mfc"));
    EXPECT_FALSE(emptyIn.HasTag("fmt")) << "no entries, no chunk";

    setting.entries = {Entry(Mp3, "mp3", "-128"), Entry(Wav, {}, {}, false)};
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
    setting.ap_writeContents(out, 0, "mfc");
    const TMultiAudioFileFormatConfig copy = Read(out.ToByteArray());
    EXPECT_FALSE(copy.Differs(setting));
    EXPECT_EQ(copy.entries[0].config, nullptr) << "formats are read from their presets later";
    EXPECT_FALSE(copy.multicoreRendering);

    // The reader accepts a second layout, in which the count is stored as "Siz" and the entries
    // are "E" chunks, where the other layout uses "cnt" and "itm".
    const TMultiAudioFileFormatConfig old = Read(Stream([](TTaggedOutputStream& s) {
        const auto chunk = s.Chunk("fmt");
        s.Field(int32_t(2), "Siz");
        for (int i : {0, 1}) {
            const auto item = s.Chunk("E", i);
            s.Field(QString("old %1.dat").arg(i), "pfn");
        }
    }));
    ASSERT_EQ(old.entries.size(), 2u);
    EXPECT_TRUE(old.entries[1].active) << "an entry without \"act\" is active";

    // The count says 3, but item 1 is missing. Items 0 and 2 are read and move together, so p2.dat
    // ends up at index 1; the "E" chunk does not fill the gap, because "cnt" selects the "itm"
    // layout.
    const TMultiAudioFileFormatConfig gaps = Read(Stream([](TTaggedOutputStream& s) {
        const auto chunk = s.Chunk("fmt");
        s.Field(int32_t(3), "cnt");
        for (int i : {0, 2}) {
            const auto item = s.Chunk("itm", i);
            s.Field(QString("p%1.dat").arg(i), "pfn");
        }
        const auto ignored = s.Chunk("E", 1);
    }));
    ASSERT_EQ(gaps.entries.size(), 2u);
    EXPECT_EQ(gaps.entries[1].presetName, "p2.dat");

    // Suffixes are compared with their case, so "-128K" and "-128k" make two settings differ.
    TMultiAudioFileFormatConfig cased = setting;
    cased.entries[0].suffix = "-128K";
    setting.entries[0].suffix = "-128k";
    EXPECT_TRUE(cased.Differs(setting));
    // The loaded format takes no part in the comparison; an entry that has not read its preset yet
    // equals one that has.
    TMultiAudioFileFormatConfig reloaded = setting;
    reloaded.entries[0].config.reset();
    EXPECT_FALSE(reloaded.Differs(setting));
}

TEST_F(MultiFormat, EntriesReadTheirPresets)
{
    // The format itself supplies the folder of the preset, so the bare name "Lossless.dat" is
    // enough for the entry to find the file again.
    TAudioFileFormatConfig flac = *Format(Flac);
    const TFileName file = flac.MakePresetFilePath(TFileName(u"Lossless"));
    ASSERT_TRUE(flac.ap_writeFile(nullptr, file, false, false));
    TItem entry;
    entry.presetName = "Lossless.dat";
    ASSERT_NE(entry.GetConfig(), nullptr);
    EXPECT_EQ(entry.GetConfig()->encoding, Flac);
    TItem missing;
    missing.presetName = "Nothing.dat";
    // A preset that cannot be found gives null, so a caller has to check the result before using
    // it.
    EXPECT_EQ(missing.GetConfig(), nullptr);
}

TEST_F(MultiFormat, OutputNames)
{
    // One entry has a subfolder and a suffix, one is plain, and one is inactive.
    TAudioFileFormatSelection selection = Multi({Entry(Mp3, "mp3", "-128"), Entry(Wav), Entry(Flac, {}, {}, false)});
    const TFileName base(u"Out/Song.wav");
    // The subfolder goes below the folder of the base name, and the suffix between name and
    // extension: Song, -128, .mp3.
    EXPECT_EQ(selection.GetOutputFileName(base, 0), TFileName(u"Out/mp3/Song-128.mp3"));
    EXPECT_EQ(selection.GetOutputFileName(base, 1), base);
    EXPECT_EQ(selection.GetOutputFileName(base, 2), base) << "an inactive entry writes nothing";
    TFileNameList names;
    // The inactive entry adds no name, so three entries give two.
    selection.CollectOutputFileNames(base, names);
    EXPECT_EQ(names.Count(), 2);
    EXPECT_EQ(*names.First(), TFileName(u"Out/mp3/Song-128.mp3"));

    const auto* wav = selection.multi.entries[1].config.get();
    const auto* mp3 = selection.multi.entries[0].config.get();
    // The extension .ambix is kept for a Wav format but replaced for Mp3. An extension that is not
    // recognised, such as .final, counts as part of the name, and the new one is appended to it.
    EXPECT_EQ(ApplyFormatExtension(TFileName(u"a/b.ambix"), *wav), TFileName(u"a/b.ambix"));
    EXPECT_EQ(ApplyFormatExtension(TFileName(u"a/b.ambix"), *mp3), TFileName(u"a/b.mp3"));
    EXPECT_EQ(ApplyFormatExtension(TFileName(u"a/b.final"), *mp3), TFileName(u"a/b.final.mp3"));

    // The proposed extension is kept as typed when the list has a format that fits it, here Wav
    // for BWF. If none fits, the extension comes from the list, and an empty list falls back to
    // wav.
    EXPECT_EQ(selection.ChooseExtension("BWF"), "BWF");
    TAudioFileFormatSelection flacOnly = Multi({Entry(Flac)});
    EXPECT_EQ(flacOnly.ChooseExtension("bwf"), "flac");
    EXPECT_EQ(Multi({}).ChooseExtension("bwf"), "wav");

    TFileName forced(u"x.aiff");
    ForceWaveFamilyExtension(forced);
    EXPECT_EQ(forced, TFileName(u"x.wav"));
    // The case of the extension does not matter. AMB is refused here with the count 2, while AMBIX
    // is accepted even with 0.
    EXPECT_FALSE(IsAmbisonicsExtension(TFileName(u"x.AMB"), 2));
    EXPECT_TRUE(IsAmbisonicsExtension(TFileName(u"x.AMBIX"), 0));
}

TEST_F(MultiFormat, UniqueNamesAndMetadata)
{
    EXPECT_FALSE(Multi({Entry(Wav), Entry(Wav)}).CheckUniqueOutputNames(false));
    EXPECT_TRUE(Multi({Entry(Wav), Entry(Wav, {}, "-b")}).CheckUniqueOutputNames(false));
    // Names that differ only in case count as the same file, although the comparison of settings
    // keeps such suffixes apart.
    EXPECT_FALSE(Multi({Entry(Wav, {}, "-B"), Entry(Wav, {}, "-b")}).CheckUniqueOutputNames(false));
    EXPECT_TRUE(Multi({Entry(Mp3), Entry(Wav)}).CheckUniqueOutputNames(false));
    // With the list switched off its clashing names do no harm, so the check succeeds.
    TAudioFileFormatSelection off = Multi({Entry(Wav), Entry(Wav)});
    off.useMulti = false;
    EXPECT_TRUE(off.CheckUniqueOutputNames(false));

    // The tags sit in the second entry while the first is inactive. The target stays empty, so the
    // copy does not move on from an inactive first entry to the next one.
    TAudioFileFormatSelection source = Multi({Entry(Wav, {}, {}, false), Entry(Wav)});
    source.multi.entries[1].config->attributeBlock = "tags";
    TAudioFileFormatSelection target = Multi({Entry(Mp3)});
    target.CopyMetadataToAll(source);
    EXPECT_TRUE(target.multi.entries[0].config->attributeBlock.isEmpty()) << "only the first entry is the source";
    source.multi.entries[0].active = true;
    source.multi.entries[0].config->attributeBlock = "first";
    target.CopyMetadataToAll(source);
    EXPECT_EQ(target.multi.entries[0].config->attributeBlock, "first");
}

TEST_F(MultiFormat, SelectionStreamsAndCompares)
{
    TAudioFileFormatSelection selection = Multi({Entry(Mp3, "sub")});
    // The single format is streamed even while the list is in use, so switching back later does
    // not lose it.
    selection.single = *Format(Flac);
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
    selection.Write(out, "sel");
    TAudioFileFormatSelection copy;
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    ASSERT_TRUE(copy.Read(in, "sel"));
    EXPECT_TRUE(copy == selection);
    EXPECT_EQ(copy.single.encoding, Flac);
    copy.single.encoding = Wav;
    EXPECT_TRUE(copy == selection) << "with the switch on the single format does not count";
    // Now the switches differ, which is enough to make the selections unequal.
    copy.useMulti = false;
    EXPECT_FALSE(copy == selection);
}

TEST_F(MultiFormat, TableModel)
{
    TMultiAudioFileFormatConfig setting;
    setting.entries = {Entry(Wav), Entry(Mp3)};
    setting.entries[0].presetName = "%factory%/Broadcast.dat";
    TMultiAudioFileFormatModel model(setting);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "Broadcast");
    // A factory preset gets a colour of its own; an invalid value for the other entry leaves the
    // view at its default colour.
    EXPECT_TRUE(model.data(model.index(0, 0), Qt::ForegroundRole).isValid());
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), "Format 8");
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::ForegroundRole).isValid());
    // 0x31 is selectable, checkable and enabled: the name column carries the check box. 0x23 is
    // selectable, editable and enabled, for typing a suffix. Row 2 does not exist and has no
    // flags.
    EXPECT_EQ(int(model.flags(model.index(0, 0))), 0x31);
    EXPECT_EQ(int(model.flags(model.index(0, 2))), 0x23);
    EXPECT_EQ(int(model.flags(model.index(2, 0))), 0);
    EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Subfolder");

    // Blanks and dots are stripped from the end in any mixture, so "ab. ." becomes "ab".
    EXPECT_TRUE(model.setData(model.index(0, 2), "ab. .", Qt::EditRole));
    EXPECT_EQ(model.entries[0].suffix, "ab") << "trailing blanks and dots go";
    // The slash is replaced, so a suffix cannot turn into a folder of the output path.
    EXPECT_TRUE(model.setData(model.index(0, 2), "a/b", Qt::EditRole));
    EXPECT_EQ(model.entries[0].suffix, "a_b");
    EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(model.entries[1].active);
    // The check state belongs to the first column; setting it in another one is refused.
    EXPECT_FALSE(model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole));

    // RemoveRow returns the index to select next: the row that moved up or, when the last row
    // went, the one before it. Once the list is empty the index is invalid, as checked at the end.
    const QModelIndex next = model.RemoveRow(1);
    EXPECT_EQ(next.row(), 0) << "the new last row";
    // A view can remove a row through setData with this role; the value passed along is not
    // needed.
    EXPECT_TRUE(model.setData(model.index(0, 0), {}, TMultiAudioFileFormatModel::kRemoveRowRole));
    EXPECT_EQ(model.rowCount(), 0);
    model.entries.push_back(Entry(Wav));
    EXPECT_FALSE(model.RemoveRow(0).isValid());
}

} // namespace
