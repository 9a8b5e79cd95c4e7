/*
 * Builds WAVE files and raw RIFF chunks in memory or on disk and checks what the marker and
 * metadata code stores and reads back. The round trip writes one second of audio, appends metadata
 * chunks, parses the file again and compares it with the input, then asks ffprobe and soxi for
 * their view of the same file. The other tests hand hand-made chunk lists straight to
 * ReadMarkerChunks, which adds markers to a TMarkerSequence through TEditableMarkers and takes the
 * chunks it has used up out of the list. That is why a list is copied or built anew before a
 * second read.
 */
#include "audio/formats/riff/bwf_fields.h"
#include "audio/formats/riff/marker_chunks.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/formats/wav/rendered_metadata.h"
#include "audio/formats/wav/wave_file_info.h"
#include "audio/formats/wav/wave_reader.h"
#include "audio/formats/wav/wave_writer.h"
#include "audio/markers/editing/editable_markers.h"
#include "audio/markers/marker.h"
#include "audio/metadata/sampler_metadata.h"
#include "audio/values/wave_preferences.h"
#include "base/file_names/file_name.h"
#include "base/files/file.h"
#include "support/environment.h"
#include "support/tools.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <random>

#include <gtest/gtest.h>

namespace {

// Returns the inserted marker so that the caller can take its id. Changes made later go through
// the sequence by that id, not through an index remembered from the insertion.
TRef<TMarker> AddMarker(TMarkerSequence& markers, const QString& name, qint64 position, EMarkerType type,
                        const QString& comment = {})
{
    return markers.InsertMarker(MakeRef<TMarker>(name, comment, position, type));
}

/// A region, a loop and plain markers, with the pairs linked both ways.
TMarkerSequence MakeMarkers()
{
    TMarkerSequence markers;
    AddMarker(markers, "MRK", 100, EMarkerType::kGeneric, "first | comment");
    TRef<TMarker> start = AddMarker(markers, "Verse", 1000, EMarkerType::kRegionStart, "take 2");
    TRef<TMarker> end = AddMarker(markers, "end", 5000, EMarkerType::kRegionEnd);
    // The pair can only be linked once both markers exist, because each side stores the id of the
    // other. Each edit turns the id into an index at that moment, since the sequence is ordered by
    // position and a later insertion can shift indexes.
    const TMarkerId startId = start->Id();
    const TMarkerId endId = end->Id();
    markers.WritableAt(markers.FindIteratorById(startId).index).Detach().rightId = endId;
    markers.WritableAt(markers.FindIteratorById(endId).index).Detach().leftId = startId;
    TRef<TMarker> channel = AddMarker(markers, "SEGs", 3000, EMarkerType::kGeneric);
    // Mask 8 has only bit 3 set. A value other than the default shows that the mask survives
    // storage.
    markers.WritableAt(markers.FindIteratorById(channel->Id()).index).Detach().channelMask = 8;
    AddMarker(markers, "temp", 200, EMarkerType::kTemporary);
    AddMarker(markers, "INTRO", 4000, EMarkerType::kGeneric);
    return markers;
}

// Keeps the path next to the parsed info so that external tools can open the very file that was
// read back.
struct TWrittenFile {
    QString path;
    TWaveFileInfo info;
};

// Writes a complete file first and adds the metadata afterwards: header, samples, final sizes,
// close, append, read. The base metadata is copied, and the markers and the checksum are filled in
// here because they depend on this call's arguments and samples.
TWrittenFile WriteWithMetaData(const TScratchFolder& folder, const TMarkerSequence& markers,
                               const TRenderedFileMetaData& base, TMetaDataProcessFlags switches)
{
    TWrittenFile written{folder.Path("meta.wav"), {}};
    TSamplePattern pattern = kDefaultSamplePattern;
    pattern.sampleRate = 48000;
    // 48000 frames of 4 bytes make 192000 bytes, exactly one second at 48000 Hz. The duration and
    // sample count reported by the external tools rest on this.
    QByteArray samples(48000 * 4, '\0');
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = char(i * 7);
    TRiffChunkSet none;
    const TWaveHeaderResult header = WriteWaveHeader(written.path, none, pattern, 48000);
    // This info only carries the position of the size field to FinishWaveFile. What the tests
    // inspect is written.info, parsed from the finished file.
    TWaveFileInfo info;
    info.dataSizePosition = header.dataSizePosition;
    {
        TFile file(written.path, kFileReadWrite);
        // The samples start right behind the 4-byte data size field, hence the offset of 4.
        file.Seek(header.dataSizePosition + 4);
        file.Write(samples.constData(), samples.size());
        EXPECT_TRUE(FinishWaveFile(info, file, samples.size(), 48000, {}));
        // The file is closed before AppendMetaDataChunks opens the same path again, so that the
        // appended chunks follow data that is completely written.
        EXPECT_TRUE(file.Close());
    }
    TRenderedFileMetaData meta = base;
    // Only a pointer is stored, so the sequence has to outlive the append call below.
    meta.markers = &markers;
    meta.md5 = QCryptographicHash::hash(samples, QCryptographicHash::Md5);
    AppendMetaDataChunks(written.path, meta, pattern, switches);
    ReadWaveInfo(written.info, written.path);
    return written;
}

// Metadata with a known value in each place that the round trip checks. It holds no iXML chunk, so
// the iXML found later must have been generated from the bext data.
TRenderedFileMetaData MakeTrailer()
{
    TRenderedFileMetaData meta;
    QByteArray bext = NewBextFixedPart();
    WriteFixedText(bext.data(), 256, "A <description> & more");
    // The description takes the first 256 bytes of the bext chunk and the originator the next 32.
    WriteFixedText(bext.data() + 256, 32, "Sonarix");
    QByteArray cart = DefaultCartData();
    WriteFixedText(cart.data() + kCartTitle.offset, kCartTitle.width, "Cart title");
    QByteArray list = MakeRiffChunk(MakeInfoListData({{"INAM", "Round trip"}, {"IART", "Band"}}), "LIST", "INFO") +
                      MakeRiffChunk(MakeBextChunkData(bext, "A=PCM,F=48000"), "bext") +
                      MakeRiffChunk(MakeCartChunkData(cart, "tags"), "cart");
    // Splits the joined chunks into one record each. The copy includes the pad byte that follows
    // an odd size: a payload of 5 bytes is copied as 6, while the record still says 5. Returning
    // true goes on to the next chunk.
    ForEachRiffChunk(list, [&](int64_t, const char* header, int32_t size, const char* payload) {
        meta.chunks.chunks.push_back({size, ReadLittleEndian32(header), 0, 1, QByteArray(payload, size + (size & 1))});
        return true;
    });
    auto sampler = std::make_shared<TSamplerMetaData>();
    sampler->unityNote = 60;
    sampler->fineTune = -30;
    sampler->loops[0].start = 1000;
    sampler->loops[0].end = 2000;
    sampler->loops[0].playCount = 3;
    meta.sampleLoop = sampler;
    // The first value needs rounding: -23.456 becomes -2346 in the bext chunk, which counts
    // hundredths, and -23.5 in the iXML text, which has one decimal.
    meta.loudness = {-23.456f, 7.5f, -20.0f, -18.0f, -19.0f, -144.0f};
    return meta;
}

// Puts the global wave preferences back after each test, so that a test may change them without
// affecting the next one.
class MetaDataChunks : public testing::Test {
protected:
    ~MetaDataChunks() override { gWavePreferences = m_saved; }

    const TScratchFolder folder;

private:
    // Copied while the fixture is constructed, which is before the test body can change the
    // preferences.
    const TWavePreferences m_saved = gWavePreferences;
};

TEST_F(MetaDataChunks, SurviveARoundTrip)
{
    const TMarkerSequence markers = MakeMarkers();
    TMetaDataProcessFlags switches;
    switches.computeLoudness = true;
    switches.insertBwfInIxml = true;
    const TWrittenFile file = WriteWithMetaData(folder, markers, MakeTrailer(), switches);

    const QByteArray bext = FindRiffChunk(file.info.metadata, "bext");
    ASSERT_GE(bext.size(), kBextFixedSize);
    EXPECT_EQ(FixedTextToString(bext.constData(), 256), "A <description> & more");
    EXPECT_EQ(GetBextCodingHistory(bext), "A=PCM,F=48000");
    EXPECT_EQ(uint8_t(bext[kBextVersion]), 2);
    // Joins two bytes, low byte first, into a signed 16-bit number. The uint8_t casts keep a
    // negative char from spreading its sign bits over the high byte. For -2346 the bytes are D6
    // F6, which is 0xF6D6.
    EXPECT_EQ(int16_t(uint8_t(bext[kBextLoudnessValue]) | uint8_t(bext[kBextLoudnessValue + 1]) << 8), -2346);
    EXPECT_EQ(int16_t(uint8_t(bext[kBextLoudnessRange]) | uint8_t(bext[kBextLoudnessRange + 1]) << 8), 750);
    // 32767 is 0x7FFF, the stored number for which BextLoudnessText gives an empty text.
    EXPECT_EQ(int16_t(uint8_t(bext[kBextMaxTruePeak]) | uint8_t(bext[kBextMaxTruePeak + 1]) << 8), 32767);

    const QByteArray cart = FindRiffChunk(file.info.metadata, "cart");
    ASSERT_GE(cart.size(), kCartFixedSize);
    EXPECT_EQ(FixedTextToString(cart.constData() + kCartTitle.offset, 64), "Cart title");
    EXPECT_EQ(ReadLittleEndian32(cart.constData() + kCartLevelReference), 32768u);
    // A timer takes 8 bytes: a 4-character name padded with a space, then a 4-byte value. Only the
    // two markers with timer names are written, so the third slot at offset 16 stays zero, and
    // "INTRO" and the region pair get none.
    EXPECT_EQ(QByteArray(cart.constData() + kCartPostTimers, 4), "MRK ");
    EXPECT_EQ(QByteArray(cart.constData() + kCartPostTimers + 8, 4), "SEGs");
    EXPECT_TRUE(IsZeroBlock(cart.constData() + kCartPostTimers + 16, 8));
    EXPECT_EQ(GetCartTagText(cart), "tags");

    const QString ixml = QString::fromUtf8(FindRiffChunk(file.info.metadata, "iXML"));
    EXPECT_TRUE(ixml.contains("<BWF_DESCRIPTION>A &lt;description&gt; &amp; more</BWF_DESCRIPTION>"))
        << ixml.toStdString();
    EXPECT_TRUE(ixml.contains("<BWF_LOUDNESS_VALUE>-23.5</BWF_LOUDNESS_VALUE>")) << ixml.toStdString();
    EXPECT_TRUE(ixml.endsWith("</BEXT>\n</BWFXML>"));

    const QByteArray md5 = FindRiffChunk(file.info.metadata, "MD5 ");
    EXPECT_EQ(md5.size(), 16);

    // The markers come back from the cue points, and the r64m entries add nothing more.
    TRiffSubChunks chunks = file.info.chunkSet.chunks;
    TMarkerSequence back;
    TEditableMarkers target(back);
    EXPECT_TRUE(ReadMarkerChunks(chunks, target, "cue ", false));
    EXPECT_FALSE(ReadMarkerChunks(chunks, target, "r64m", false));
    const int fromCuePoints = back.Count();
    // The "MRK " timer matches a marker that is already there and adds nothing. "SEGs" has a
    // different type from the plain marker at its position, so it counts as new: 5 markers become
    // 6.
    EXPECT_TRUE(ReadMarkerChunks(chunks, target, "cart", true)); // "SEGs" comes back as a region start
    EXPECT_EQ(back.Count(), fromCuePoints + 1);
    // The r64m chunk is gone as well, although reading it added no marker.
    for (const TRiffSubChunk& chunk : chunks) {
        for (uint32_t id : {MakeFourCc("cue "), MakeFourCc("r64m"), MakeFourCc("cart")})
            EXPECT_NE(chunk.id, id);
    }
    ASSERT_EQ(back.Count(), 6);
    // Compares by id, which shows that ids are stored too and that the links between region start
    // and end still point to the right partners. The extra marker from the cart timer has no
    // original and is not visited.
    for (const TMarkerRef& original : markers) {
        if (original->Type() == EMarkerType::kTemporary) {
            EXPECT_FALSE(back.FindIteratorById(original->Id()));
            continue;
        }
        const TFoundMarker found = back.FindIteratorById(original->Id());
        ASSERT_TRUE(found) << original->Name().toStdString();
        const TMarker& copy = back.At(found.index);
        EXPECT_EQ(copy.Name(), original->Name());
        EXPECT_EQ(copy.Position(), original->Position());
        EXPECT_EQ(copy.Type(), original->Type());
        // The vertical bar does not survive storage: "first | comment" comes back with two spaces
        // between the words.
        EXPECT_EQ(copy.Data().comment, QString(original->Data().comment).remove('|'));
        EXPECT_EQ(copy.Data().rightId, original->Data().rightId);
        EXPECT_EQ(copy.Data().leftId, original->Data().leftId);
        EXPECT_EQ(copy.Data().channelMask, original->Data().channelMask);
    }

    ASSERT_TRUE(file.info.sampler);
    EXPECT_EQ(file.info.sampler->unityNote, 60);
    EXPECT_EQ(file.info.sampler->fineTune, -30);
    EXPECT_EQ(file.info.sampler->loops[0].start, 1000);
    EXPECT_EQ(file.info.sampler->loops[0].end, 2000);
    // The count comes back one lower than it was set in MakeTrailer: 3 goes in and 2 comes out.
    EXPECT_EQ(file.info.sampler->loops[0].playCount, 2);

    // Needs ffprobe and soxi on the machine. With "-v error" only errors are logged, and the
    // output is JSON that can be parsed directly.
    const TToolResult probe =
        RunTool("ffprobe", {"-v", "error", "-show_format", "-show_streams", "-of", "json", file.path});
    ASSERT_EQ(probe.exitCode, 0) << probe.errors.data();
    const QJsonObject format = QJsonDocument::fromJson(probe.output).object()["format"].toObject();
    const QJsonObject tags = format["tags"].toObject();
    EXPECT_EQ(tags["title"].toString(), "Round trip");
    EXPECT_EQ(tags["artist"].toString(), "Band");
    EXPECT_EQ(tags["comment"].toString(), "A <description> & more");
    EXPECT_EQ(tags["encoded_by"].toString(), "Sonarix");
    EXPECT_EQ(tags["coding_history"].toString(), "A=PCM,F=48000");
    EXPECT_EQ(format["duration"].toString().toDouble(), 1.0);
    const TToolResult sox = RunTool("soxi", {"-s", file.path});
    EXPECT_EQ(sox.output.trimmed(), "48000");
}

TEST_F(MetaDataChunks, RecordsTheOtherProgramsMarkers)
{
    // A foreign cue point with a label and a region length, but no note of ours.
    QByteArray cue("\x01\0\0\0", 4);
    // A point of 24 bytes with id 7 and position 0x3E8, which is 1000, low byte first. The last
    // field is left at zero, so the position must come from the second one. The cast is needed
    // because 0xE8 does not fit a signed char in a braced list.
    const char point[24] = {7, 0, 0, 0, char(0xE8), 3, 0, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    cue.append(point, 24);
    // The lengths are given explicitly because the literals contain zero bytes. The label has 4
    // bytes of id, 15 of text and a closing zero, together 20. The region length is 0x12C, which
    // is 300.
    QByteArray adtl = "adtl" + MakeRiffChunk(QByteArray("\x07\0\0\0Intro [T-START]\0", 20), "labl") +
                      MakeRiffChunk(QByteArray("\x07\0\0\0\x2C\x01\0\0rgn \0\0\0\0\0\0\0\0", 20), "ltxt") +
                      MakeRiffChunk(QByteArray("\x09\0\0\0other\0", 10), "labl");
    TRiffSubChunks chunks = {{int32_t(cue.size()), MakeFourCc("cue "), 0, 1, cue},
                             {int32_t(adtl.size()), MakeFourCc("LIST"), MakeFourCc("adtl"), 1, adtl}};
    TMarkerSequence back;
    TEditableMarkers target(back);
    EXPECT_TRUE(ReadMarkerChunks(chunks, target, "cue ", false));
    ASSERT_EQ(back.Count(), 2);
    // The bracketed suffix selects the marker type and is cut from the name, while the space
    // before it remains.
    EXPECT_EQ(back.At(0).Name(), "Intro ");
    EXPECT_EQ(back.At(0).Type(), EMarkerType::kCdTrackStart);
    // The region length gives a second marker at 1000 + 300 = 1300, which carries no link to the
    // first.
    EXPECT_EQ(back.At(1).Position(), 1300);
    EXPECT_EQ(back.At(1).Data().leftId, 0);
    ASSERT_EQ(chunks.size(), 1u); // the label of another cue id stays
    EXPECT_EQ(chunks[0].id, MakeFourCc("LIST"));

    // Reading the same again into the same markers adds nothing.
    TRiffSubChunks again = {{int32_t(cue.size()), MakeFourCc("cue "), 0, 1, cue},
                            {int32_t(adtl.size()), MakeFourCc("LIST"), MakeFourCc("adtl"), 1, adtl}};
    EXPECT_FALSE(ReadMarkerChunks(again, target, "cue ", false));
}

// Checks the fixed layout of 320 bytes per marker and how the reader treats a damaged entry.
TEST_F(MetaDataChunks, BwfMarkerEntries)
{
    TMarkerSequence markers;
    AddMarker(markers, QString(300, 'x'), 10, EMarkerType::kGeneric, "lost");
    TRef<TMarker> channel = AddMarker(markers, "ch3", 20, EMarkerType::kGeneric, "kept");
    markers.WritableAt(markers.FindIteratorById(channel->Id()).index).Detach().channelMask = 8;
    AddMarker(markers, "error", 30, EMarkerType::kErrorStart);
    // Leaves the error marker out, so three markers give two entries. The fixture restores the
    // setting.
    gWavePreferences.saveErrorMarkers = false;
    const std::vector<QByteArray> chunk = BuildBwfMarkerChunk(markers);
    ASSERT_EQ(chunk.size(), 1u);
    ASSERT_EQ(chunk[0].size(), 8 + 2 * 320);
    // Skips the 8-byte chunk header and the first entry, then looks at byte 309 of the second
    // entry, which depends on the channel mask.
    EXPECT_EQ(uint8_t(chunk[0][8 + 320 + 308 + 1]), 67);
    EXPECT_EQ(chunk[0].mid(8 + 288, 16).toHex(), "4b846adbc6914fdb86c6fe31ad6b44f8");

    // A copy without the chunk header, since ReadMarkerChunks expects the payload alone.
    QByteArray payload = chunk[0].mid(8);
    payload[304] = 40; // a kind that we do not know
    TRiffSubChunks chunks = {{int32_t(payload.size()), MakeFourCc("r64m"), 0, 1, payload}};
    TMarkerSequence back;
    TEditableMarkers target(back);
    EXPECT_TRUE(ReadMarkerChunks(chunks, target, "r64m", false));
    EXPECT_TRUE(chunks.empty());
    ASSERT_EQ(back.Count(), 2);
    // The name of 300 characters is cut to 255 bytes and leaves no room for its comment, whereas
    // the short name of the second entry keeps its own.
    EXPECT_EQ(back.At(0).Name().toUtf8().size(), 255);
    EXPECT_EQ(back.At(0).Type(), EMarkerType::kGeneric);
    EXPECT_TRUE(back.At(0).Data().comment.isEmpty());
    EXPECT_EQ(back.At(1).Data().channelMask, 8u);
    EXPECT_EQ(back.At(1).Data().comment, "kept");
}

TEST_F(MetaDataChunks, CartTimersBecomeMarkers)
{
    QByteArray cart = DefaultCartData();
    // Deliberately not in order of position: the markers are expected back as 100, 500, 900.
    const std::pair<const char*, uint32_t> timers[] = {{"SEGs", 100}, {"SEGe", 900}, {"MRK ", 500}};
    for (int i = 0; i < 3; ++i) {
        std::memcpy(cart.data() + kCartPostTimers + 8 * i, timers[i].first, 4);
        WriteLittleEndian32(cart.data() + kCartPostTimers + 8 * i + 4, timers[i].second);
    }
    // The second chunk is too short for a cart chunk. It yields no marker but is removed from the
    // list all the same.
    TRiffSubChunks chunks = {{int32_t(cart.size()), MakeFourCc("cart"), 0, 1, cart},
                             {1000, MakeFourCc("cart"), 0, 1, QByteArray(1000, 'x')}};
    TMarkerSequence back;
    TEditableMarkers target(back);
    EXPECT_TRUE(ReadMarkerChunks(chunks, target, "cart", false));
    EXPECT_TRUE(chunks.empty());
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.At(0).Type(), EMarkerType::kRegionStart);
    EXPECT_EQ(back.At(1).Name(), "MRK");
    EXPECT_EQ(back.At(2).Type(), EMarkerType::kRegionEnd);
}

TEST_F(MetaDataChunks, LabelSizesAndStoredKinds)
{
    TMarkerSequence markers;
    AddMarker(markers, "abcd", 1, EMarkerType::kGeneric);
    AddMarker(markers, "abcde", 2, EMarkerType::kGeneric);
    AddMarker(markers, "only", 3, EMarkerType::kTemporary);
    const std::vector<QByteArray> chunks = BuildRiffMarkerChunks(markers);
    ASSERT_EQ(chunks.size(), 2u);
    // The count stands right after the 8-byte chunk header. The temporary marker is not counted.
    EXPECT_EQ(ReadLittleEndian32(chunks[0].constData() + 8), 2u);
    EXPECT_EQ(chunks[1].mid(12, 4), "labl");
    // The first label starts at 12, behind the list header and "adtl", and its size stands at 16.
    // Four bytes of cue id, "abcd" and a closing zero make 9, and the stored size is the next even
    // number, 10.
    EXPECT_EQ(ReadLittleEndian32(chunks[1].constData() + 16), 10u);

    TMarkerSequence temporary;
    AddMarker(temporary, "t", 1, EMarkerType::kTemporary);
    // With nothing to store the builders return no chunks at all, not chunks with a count of zero.
    EXPECT_TRUE(BuildRiffMarkerChunks(temporary).empty());
    EXPECT_TRUE(BuildBwfMarkerChunk(temporary).empty());
}

} // namespace

namespace {

TEST(MarkerChunks, DamagedChunksGiveWhatTheyHold)
{
    // The chunks of a real marker set with stretches overwritten: reading never leaves the payloads and ends.
    const TMarkerSequence markers = MakeMarkers();
    std::vector<QByteArray> chunks = BuildRiffMarkerChunks(markers);
    const std::vector<QByteArray> bwf = BuildBwfMarkerChunk(markers);
    chunks.insert(chunks.end(), bwf.begin(), bwf.end());
    QByteArray cart = DefaultCartData();
    std::memcpy(cart.data() + kCartPostTimers, "SEGs", 4);
    chunks.push_back(MakeRiffChunk(cart, "cart"));
    // A fixed seed gives the same damage on every run, so a failure can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        TRiffSubChunks records;
        for (const QByteArray& chunk : chunks) {
            // Each round damages a fresh copy and leaves the original chunks intact.
            QByteArray payload = chunk.mid(8);
            const int start = int(random() % uint32_t(payload.size()));
            // The limit is drawn again on each pass. The first byte is always overwritten, and the
            // run ends after 6 bytes at the latest or at the end of the payload.
            for (int i = start; i < std::min<int>(start + 1 + int(random() % 6), payload.size()); ++i)
                payload[i] = char(random());
            if (random() % 3 == 0)
                payload.truncate(int(random() % uint32_t(payload.size())));
            // One record in five on average claims a random size, which may be negative or far
            // larger than the payload. The reader therefore cannot rely on the size field alone.
            const int32_t size = random() % 5 == 0 ? int32_t(random()) : int32_t(payload.size());
            records.push_back({size, ReadLittleEndian32(chunk.constData()), 0, 1, payload});
        }
        TMarkerSequence back;
        TEditableMarkers target(back);
        for (const char* id : {"cue ", "r64m", "cart"})
            ReadMarkerChunks(records, target, id, false);
        for (const TMarkerRef& marker : back) {
            EXPECT_GE(marker->Position(), 0);
            EXPECT_LT(int(marker->Type()), kMarkerTypeCount);
        }
    }
}

} // namespace

namespace {

TEST(MarkerChunks, MetaDataFollowsAudioNearTheRiffLimit)
{
    // The audio ends just short of 2 GiB, and the chunks behind it cross the limit: the file becomes RF64 and keeps
    // them, where they would otherwise be left out without a word.
    const TScratchFolder folder;
    const QString path = folder.Path("near_limit.wav");
    TRiffChunkSet none;
    const TWaveHeaderResult header = WriteWaveHeader(path, none, kDefaultSamplePattern, 0);
    const int64_t dataOffset = header.dataSizePosition + 4;
    // Rounds down to whole frames of 4 bytes, so the audio ends 100 to 103 bytes before the
    // threshold. The iXML chunk of 40000 bytes is then certain to cross it.
    const int64_t dataSize = (kRf64Threshold - 100 - dataOffset) & ~int64_t(3);
    TWaveFileInfo info;
    info.dataSizePosition = header.dataSizePosition;
    {
        TFile file(path, kFileReadWrite);
        // Extends the file to its full length without writing about 2 GiB of samples.
        file.Resize(dataOffset + dataSize);
        ASSERT_TRUE(FinishWaveFile(info, file, dataSize, dataSize / 4, {}));
        ASSERT_TRUE(file.Close());
    }
    TMarkerSequence markers;
    // Ten frames before the end, so the stored position is a large number that must survive
    // unchanged.
    AddMarker(markers, "late", dataSize / 4 - 10, EMarkerType::kGeneric);
    TRenderedFileMetaData meta;
    meta.markers = &markers;
    const QByteArray comment = MakeRiffChunk(QByteArray(40000, 'x'), "iXML");
    // The record takes the payload without the 8 bytes of chunk header, hence mid(8).
    meta.chunks.chunks.push_back({40000, MakeFourCc("iXML"), 0, 1, comment.mid(8)});
    AppendMetaDataChunks(path, meta, kDefaultSamplePattern, {});

    TWaveFileInfo back;
    ReadWaveInfo(back, path);
    EXPECT_EQ(back.frameCount, dataSize / 4);
    EXPECT_EQ(FindRiffChunk(back.metadata, "iXML").size(), 40000);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(4), "RF64");
    TRiffSubChunks chunks = back.chunkSet.chunks;
    TMarkerSequence read;
    TEditableMarkers target(read);
    EXPECT_TRUE(ReadMarkerChunks(chunks, target, "r64m", false));
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.At(0).Position(), dataSize / 4 - 10);
}

} // namespace
