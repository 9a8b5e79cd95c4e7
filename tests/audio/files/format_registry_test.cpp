/*
 * Tests the global plug-in registry and the lookups built on it. The fixture empties the registry,
 * registers three small formats and rebuilds the derived tables, so exact lists can be compared;
 * its destructor puts the usual modules back. On that base the tests query extensions, filters,
 * wave format tags and format values, and load a library from a scratch folder. The tests at the
 * end do without the fixture, as they cover sample patterns, host file reads and the memory for
 * format blocks.
 */
#include "audio/files/registry/audio_file_format.h"
#include "audio/files/registry/file_data_memory.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/files/registry/format_choice.h"
#include "audio/values/sample_pattern.h"
#include "base/file_names/file_type_filter.h"
#include "base/files/file.h"
#include "support/environment.h"
#include "support/printers.h"

namespace {

using enum EFileType;

// Fills the record for one index per call and returns 1. Indexes 0 to 2 give a format each; index
// 3 returns 0 to report that there are no more.
int InitTestFormats(int index, const FIO_THostInfo*, FIO_TPluginInfo* record)
{
    // The rows differ on purpose. The first mixes separators and has an empty part, yet must split
    // into mp2 and mpa. The second repeats mpa in capitals and cannot write. The third can do both
    // but asks to be left out of the filters.
    constexpr struct {
        EFileType type;
        const char* key;
        const char* extensions;
        uint32_t flags;
    } kFormats[] = {
        {Mp2, "mp2", "mp2; mpa||", kFioCanRead | kFioCanWrite},
        {Mp3, "mp3", "mp3|MPA", kFioCanRead},
        {Aac, "aac", "aac|mp4|m4a", kFioCanRead | kFioCanWrite | kFioNoFilter},
    };
    if (index >= std::ssize(kFormats))
        return 0;
    record->typeId = kFormats[index].type;
    record->flags = kFormats[index].flags;
    record->name = record->defaultExtension = record->shortName = kFormats[index].key;
    record->openExtensions = record->saveExtensions = kFormats[index].extensions;
    record->saveDescription = "(lossy)";
    return 1;
}

/// Runs a test with nothing but its own formats, and leaves the registry as it was.
class FormatRegistry : public testing::Test {
protected:
    // InitAudioFileFormat has to come last, because the extension lists compared below include
    // those of the formats just registered.
    FormatRegistry()
    {
        ReleaseAllFioPlugins();
        RegisterFioPlugin(InitTestFormats);
        InitAudioFileFormat();
    }

    // The modules are ended before their records are released. The standard ones return only if
    // they were there before, and the tables are rebuilt in either case so that they no longer
    // contain the test formats.
    ~FormatRegistry() override
    {
        EndFioPlugins();
        ReleaseAllFioPlugins();
        if (m_wasFilled)
            InitFioPlugins();
        InitAudioFileFormat();
    }

private:
    // Members are initialized before the constructor's body runs, so this sees the registry as it
    // was before the release.
    const bool m_wasFilled = !GetFioPlugins().empty();
};

TEST_F(FormatRegistry, ListsExtensionsAndFilters)
{
    // Built-in extensions come first, then those of the modules. Mp3's MPA is missing here because
    // mpa is already listed and case does not count, while the sorted groups below keep it under
    // its own format.
    EXPECT_STREQ(AudioFileExtensionList().c_str(),
                 "wav|bwf|aif|aiff|au|snd|bin|raw|pcm|ulaw|alaw|w64|amb|ambix|mp2|mpa|mp3|aac|mp4|m4a");
    EXPECT_EQ(AudioFileExtensionGroups().join('/'),
              "aac, mp4, m4a/aif, aiff/alaw/amb, ambix/au, snd/mp2, mpa/mp3, MPA/ulaw/wav");
    EXPECT_TRUE(BuildExtensionPatterns(';').ToQString().startsWith("*.wav;*.bwf;"));
    EXPECT_EQ(GetModuleFilters(EFileAccess::Read),
              "|{mp2}mp2 (*.mp2;*.mpa)|*.mp2;*.mpa|{mp3}mp3 (*.mp3;*.MPA)|*.mp3;*.MPA");

    TFileTypeFilterList filters;
    BuildSaveFilters(&filters);
    // The last save filter is mp2: mp3 cannot write and aac carries kFioNoFilter.
    ASSERT_EQ(filters.GetCount(), 8);
    EXPECT_EQ(filters.GetEntries().back().description.ToQString(), "mp2 (lossy) (*.mp2;*.mpa)");
}

TEST_F(FormatRegistry, LoadsLibrariesAndSurvivesTheirUnloading)
{
    const TScratchFolder folder;
    folder.Write("broken.so", "no library");
    ASSERT_TRUE(QFile::copy(BuiltProgram("sample_formats.so"), folder.Path("sample.so")));
    RegisterFioLibraries(folder.Path());
    // Three of the six are the test formats and the other three come from the folder. The broken
    // file must be passed over without stopping the scan.
    ASSERT_EQ(GetFioPlugins().size(), 6u);

    const FIO_TPluginInfo* module = FindFioPluginById(EFileType(102));
    ASSERT_TRUE(module);
    TFIO_FileProperties properties;
    properties.bits = 24;
    // Calls through the module's function pointer, so it has to happen before EndFioPlugins below.
    EXPECT_EQ(module->GetValue(EFioValue::CompressionRatio, &properties), 6);
    EXPECT_EQ(GetFileTypeName(module->typeId, module), "Made for version 11");

    EndFioPlugins();
    // The record must outlive the library's end, so its strings cannot point into the library's
    // memory. ReleaseAllFioPlugins is what finally drops it.
    EXPECT_EQ(module->name, "Sample Format");
    EXPECT_STREQ(GetFileTypeShortName(module->typeId).c_str(), "sample");
    EXPECT_STREQ(GetFileTypeShortName(EFileType(9)).c_str(), "???");
}

TEST_F(FormatRegistry, FindsTheDecoderOfAWaveFormatTag)
{
    // Builds an 18-byte wave format header whose tag is the first byte, and appends the extra
    // bytes. Tag 0x50 alone is ambiguous: an extra word of 2 selects Mp2 and 4 selects Mp3, while
    // a single extra byte is too short and finds nothing.
    const auto find = [](char tag, const QByteArray& extra) {
        const FIO_TPluginInfo* module = FindPluginForWaveFormat(tag + QByteArray(17, 0) + extra);
        return module ? module->typeId : None;
    };
    EXPECT_EQ(find(0x55, {}), Mp3);
    EXPECT_EQ(find(0x50, {"\2\0", 2}), Mp2);
    EXPECT_EQ(find(0x50, {"\4\0", 2}), Mp3);
    EXPECT_EQ(find(0x50, "\2"), None);
    EXPECT_EQ(find(0x01, {"\2\0", 2}), None);
}

TEST_F(FormatRegistry, Extensions)
{
    EXPECT_EQ(GetFileTypeFromExtension("BWF", true), Wav);
    EXPECT_EQ(GetFileTypeFromExtension("mp3", false), Mp3);
    // With true only formats that can be written count, and the test's mp3 is read-only. The next
    // line shows that the start of an extension is no match.
    EXPECT_EQ(GetFileTypeFromExtension("mp3", true), None);
    EXPECT_EQ(GetFileTypeFromExtension("wa", false), None);
    EXPECT_EQ(GetFileTypeFromExtension(nullptr, false), None);
    EXPECT_TRUE(IsRawFileExtension("$$$"));

    // Each row holds the current extension, the type, the size of the encoder block and the
    // expected extension. One that suits the type is kept with its case, as BWF is; otherwise the
    // type's own is used. For Aac a block of 24 bytes turns aac into m4a but leaves mp4 alone.
    const std::tuple<const char*, EFileType, int, const char*> cases[] = {
        {"BWF", Wav, 0, "BWF"},  {"mp3", Wav, 0, "wav"},  {"vox", ALaw, 0, "vox"}, {"", Avi, 0, "wav"},
        {"xy", Avi, 0, "xy"},    {"MPA", Mp2, 0, "MPA"},  {"wav", Mp2, 0, "mp2"},  {"aac", Aac, 0, "aac"},
        {"aac", Aac, 24, "m4a"}, {"mp4", Aac, 24, "mp4"},
    };
    for (auto [current, type, blockSize, chosen] : cases) {
        const QByteArray block(blockSize, 0);
        EXPECT_STREQ(ChooseFileExtension(current, type, FindFioPluginById(type), EFileAccess::Write, block).c_str(),
                     chosen);
    }
}

TEST_F(FormatRegistry, FormatValues)
{
    EXPECT_EQ(TAudioFileFormat(Aiff, Aiff).properties.flags, kFioBigEndian);
    const TAudioFileFormat wrapped(Wav, Mp3);
    // For an encoding inside another file type, key and module come from the encoding, not from
    // the container.
    EXPECT_STREQ(wrapped.key.c_str(), "mp3");
    EXPECT_EQ(wrapped.properties.module, FindFioPluginById(Mp3));

    const TFormatChoice choice{Wav, Mp3, EChannelChoice::MultiMono, 48000, -32, "encoder", "tags", {}};
    TAudioFileFormat format(choice);
    EXPECT_EQ(format.properties.channels, -1);
    EXPECT_FALSE(IsSameFormat(format, wrapped));
    // Assigned with true, the same choice compares equal to wrapped, although its encoder block is
    // still set.
    format.AssignFromConfig(choice, true);
    EXPECT_EQ(format.properties.encoderBlock, "encoder");
    EXPECT_TRUE(IsSameFormat(format, wrapped));
}

TEST(FileProperties, GiveTheSamplePattern)
{
    const std::tuple<EFileType, int, uint32_t, uint32_t> cases[] = {
        {Wav, 8, 0, 0x2108},
        {Aiff, 8, kFioBigEndian, 0x2104},
        {Wav, 12, 0, 0x8105},
        {Flac, 18, 0, 0x10205},
        {Aiff, 24, kFioBigEndian, 0x20106},
        {Au, -64, kFioBigEndian, 0x80112},
        {Au, 8, 0, 0x2140},
        {ALaw, 0, 0, 0x2180},
        {Mp3, 0, 0, kFormatNotPcm},
    };
    for (auto [encoding, bits, flags, word] : cases) {
        TFIO_FileProperties properties;
        properties.channels = 6;
        properties.sampleRate = 48000;
        properties.bits = bits;
        properties.flags = flags;
        // Starts from a filled pattern, so a member that the conversion failed to set would keep
        // its default and be noticed.
        TSamplePattern pattern = kDefaultSamplePattern;
        PropertiesToSamplePattern(properties, &pattern, encoding);
        EXPECT_EQ(pattern, (TSamplePattern{TSampleFormat(word), TChannelConfig::OfCount(6), 48000})) << bits;
    }
}

TEST(FioHost, ReadsAllOrFails)
{
    const TScratchFolder folder;
    TFile file(folder.Write("data", "0123456789"), kFileRead);
    const FIO_THostInfo& host = GetFioHostInfo();
    // One byte longer than the longest read, so the zero at the end closes the string compared
    // below.
    char bytes[5] = {};
    // Four bytes from offset 8 would end at 12, but the file has 10. A partial read counts as a
    // failure, and success is reported as 0, not as a byte count.
    EXPECT_EQ(host.ReadFile(&file, 8, bytes, 4), -1);
    EXPECT_EQ(host.ReadFile(&file, -1, bytes, 1), -1);
    EXPECT_EQ(host.ReadFile(nullptr, 0, bytes, 1), -1);
    EXPECT_EQ(host.ReadFile(&file, 3, bytes, 4), 0);
    EXPECT_STREQ(bytes, "3456");
    EXPECT_EQ(host.GetFileSize(&file), 10);
}

TEST(FileDataMemory, KeepsTheLastBlockOfEachKind)
{
    RememberFormatData("tags", 0, Text, EFormatDataKind::Attributes);
    RememberFormatData("first", 16, Text, EFormatDataKind::Encoder);
    // Replaces the block stored just before, since type and kind together form the key. The
    // attributes of the same type are not touched.
    RememberFormatData("second", 24, Text, EFormatDataKind::Encoder);
    EXPECT_EQ(FindFormatData(Text, EFormatDataKind::Encoder)->data, "second");
    EXPECT_EQ(FindFormatData(Text, EFormatDataKind::Attributes)->data, "tags");
    EXPECT_FALSE(FindFormatData(Wma, EFormatDataKind::Encoder));
}

} // namespace
