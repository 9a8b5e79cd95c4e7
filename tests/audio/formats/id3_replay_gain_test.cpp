/*
 * Follows ReplayGain values through an ID3 tag in two stages: fixed-width placeholder frames are
 * put in while variables are expanded, and the measured numbers later overwrite them without
 * changing the tag's size. The early tests work on tags and chunk lists in memory. The last one
 * writes a real wave file, fills it after the audio is finished and lets ffprobe read the result.
 * Placeholders must exist before the filling step, since that step only replaces bytes already
 * there.
 */
#include "audio/formats/id3/id3_frame_bodies.h"
#include "audio/formats/id3/id3_frame_scan.h"
#include "audio/formats/id3/id3_frame_text.h"
#include "audio/formats/id3/id3_replay_gain.h"
#include "audio/formats/id3/id3_tag_writer.h"
#include "audio/formats/riff/cd_import_metadata.h"
#include "audio/formats/riff/metadata_merge.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/formats/wav/rendered_metadata.h"
#include "audio/formats/wav/wave_file_info.h"
#include "audio/formats/wav/wave_writer.h"
#include "audio/values/sample_pattern.h"
#include "base/file_names/file_name.h"
#include "base/files/file.h"
#include "support/environment.h"
#include "support/tools.h"

#include "audio/values/metadata_process_flags.h"
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// USLT needs its own body builder because its layout differs from that of the other frames used
// here.
QByteArray TagOf(std::initializer_list<std::tuple<const char*, QString, QString>> frames)
{
    TId3FrameMap map;
    for (const auto& [id, description, value] : frames)
        map.insert(id, QByteArray(id) == "USLT" ? MakeId3CommentBody(description, value)
                                                : MakeId3FrameBody(id, description, value));
    return BuildId3v2Tag(map, {});
}

// Gives each frame as "description=text", so a frame without a description starts with "=", as in
// "=Intro".
QStringList Described(const QByteArray& tag, const QByteArray& id)
{
    QStringList texts;
    const QList<QByteArray> bodies = ExtractId3Frames(tag).values(id);
    for (auto it = bodies.crbegin(); it != bodies.crend(); ++it) {
        QString description;
        const QString text = Id3FrameText(id, *it, &description);
        texts << description + "=" + text;
    }
    // The order of frames of one id is not part of what is checked here.
    texts.sort();
    return texts;
}

TUserVariables Titles()
{
    return TUserVariables({{"%Title%", "Intro"}});
}

TEST(Id3ReplayGain, SetsPlaceholdersAndExpandsVariables)
{
    TUserVariables variables = Titles();
    QByteArray output = "untouched";
    // With no variable to expand and no placeholders requested, the call returns false and must
    // leave the output alone, for a filled tag as well as an empty one.
    EXPECT_FALSE(ReplaceVariablesInId3(variables, TagOf({{"TIT2", "", "Plain"}}), output, false));
    EXPECT_FALSE(ReplaceVariablesInId3(variables, {}, output, false));
    EXPECT_EQ(output, "untouched");

    // Asking for placeholders is enough to build a tag from nothing. Both placeholder values are
    // 10 characters wide, which is the room the measured values get later.
    ASSERT_TRUE(ReplaceVariablesInId3(variables, {}, output, true));
    EXPECT_EQ(Described(output, "TXXX"),
              QStringList({"REPLAYGAIN_TRACK_GAIN=+000.00 dB", "REPLAYGAIN_TRACK_PEAK=000.000000"}));
    EXPECT_EQ(ExtractId3Frames(output).size(), 2);

    // The two old gain frames differ in letter case, and both must give way to a single
    // placeholder; otherwise a stale gain would remain beside the new one. The variable is
    // expanded in lyrics as well as in the title.
    const QByteArray old = TagOf({{"TXXX", "replaygain_track_gain", "-6.00 dB"},
                                  {"TXXX", "REPLAYGAIN_TRACK_GAIN", "+1.00 dB"},
                                  {"TIT2", "", "%Title% (live)"},
                                  {"USLT", "verse", "%Title% words"}});
    ASSERT_TRUE(ReplaceVariablesInId3(variables, old, output, true));
    EXPECT_EQ(Described(output, "TXXX"),
              QStringList({"REPLAYGAIN_TRACK_GAIN=+000.00 dB", "REPLAYGAIN_TRACK_PEAK=000.000000"}));
    EXPECT_EQ(Described(output, "TIT2"), QStringList({"=Intro (live)"}));
    EXPECT_EQ(Described(output, "USLT"), QStringList({"=Intro words"}));
}

TEST(Id3ReplayGain, FillsThePlaceholdersInPlace)
{
    TUserVariables variables = Titles();
    QByteArray tag;
    ASSERT_TRUE(ReplaceVariablesInId3(variables, {}, tag, true));
    // Two tags back to back show that filling does not stop at the first match.
    const QByteArray twice = tag + tag;
    // The gain is -16.41 minus the loudness, so -20 gives +3.59, and zero is written without a
    // sign. The peak is 10^(dB/20), so -1 gives 0.891251 and -200 rounds to 0.000000. NUL bytes
    // pad each value to the 10 bytes of its placeholder: "0.00 dB" has 7 characters and gets
    // three.
    const struct {
        float loudness;
        float peak;
        QByteArray gainBytes;
        QByteArray peakBytes;
    } cases[] = {
        {-20.0f, 0.0f, QByteArray("+3.59 dB\0\0", 10), QByteArray("1.000000\0\0", 10)},
        {-16.41f, -1.0f, QByteArray("0.00 dB\0\0\0", 10), QByteArray("0.891251\0\0", 10)},
        {-10.0f, -200.0f, QByteArray("-6.41 dB\0\0", 10), QByteArray("0.000000\0\0", 10)},
    };
    for (const auto& c : cases) {
        QByteArray filled = twice;
        // Slot 2 is read as the loudness and slot 5 as the peak; the others stay zero.
        std::array<float, 6> loudness{};
        loudness[2] = c.loudness;
        loudness[5] = c.peak;
        EXPECT_TRUE(FillReplayGainInId3(filled, loudness));
        EXPECT_EQ(filled.size(), twice.size());
        // The 22 bytes are the 21-character description plus the NUL that separates it from the
        // value. A count of 2 means one match in each tag copy.
        EXPECT_EQ(filled.count(QByteArray("REPLAYGAIN_TRACK_GAIN\0", 22) + c.gainBytes), 2) << c.loudness;
        EXPECT_EQ(filled.count(QByteArray("REPLAYGAIN_TRACK_PEAK\0", 22) + c.peakBytes), 2) << c.peak;
        EXPECT_EQ(ExtractId3Frames(filled).size(), 4);
        // Once filled, the placeholder text is gone, so a second call with other numbers finds
        // nothing to replace and the first values stand.
        QByteArray again = filled;
        FillReplayGainInId3(again, {});
        EXPECT_EQ(again, filled);
    }
}

TEST(Id3ReplayGain, ChunkListsMergeAndExpandTheirTag)
{
    // "#Source#" in the incoming title stands for the text the target already had, so "#Source#
    // (edit)" over "Old" becomes "Old (edit)". TALB, which the target lacks, is simply taken over.
    const QByteArray target = MakeRiffChunk(TagOf({{"TIT2", "", "Old"}}), "id3 ");
    const QByteArray source = MakeRiffChunk(TagOf({{"TIT2", "", "#Source# (edit)"}, {"TALB", "", "Album"}}), "id3 ");
    const QByteArray merged = FindRiffChunk(MergeEditableMetaData(target, source), "id3 ");
    EXPECT_EQ(Described(merged, "TIT2"), QStringList({"=Old (edit)"}));
    EXPECT_EQ(Described(merged, "TALB"), QStringList({"=Album"}));

    TUserVariables variables = Titles();
    TMetaDataProcessFlags switches;
    switches.id3ReplayGain = true;
    // The same expansion is reached through a whole chunk list here, with the switch adding the
    // gain and peak placeholders as two TXXX frames.
    const QByteArray expanded = FindRiffChunk(
        ReplaceVariablesInMetaData(variables, MakeRiffChunk(TagOf({{"TIT2", "", "%Title%"}}), "id3 "), switches),
        "id3 ");
    EXPECT_EQ(Described(expanded, "TIT2"), QStringList({"=Intro"}));
    EXPECT_EQ(Described(expanded, "TXXX").size(), 2);
}

TEST(Id3ReplayGain, AWrittenWaveFileCarriesTheMeasuredGain)
{
    TUserVariables variables = Titles();
    QByteArray tag;
    ASSERT_TRUE(ReplaceVariablesInId3(variables, TagOf({{"TIT2", "", "%Title%"}}), tag, true));
    TRiffChunkSet chunks;
    // The size field holds the tag's true length, while the data gets one extra NUL when that
    // length is odd, as RIFF chunks are aligned to even offsets.
    chunks.chunks.push_back({int32_t(tag.size()), MakeFourCc("id3 "), 0, 1, tag + QByteArray(tag.size() & 1, '\0')});

    const TScratchFolder folder;
    const QString path = folder.Path("gain.wav");
    const QByteArray samples(44100 * 4, '\x10');
    const TWaveHeaderResult header = WriteWaveHeader(path, chunks, kDefaultSamplePattern, 44100);
    {
        TFile file(path, kFileReadWrite);
        // The samples begin right after the 4-byte size field of the data chunk, so that field is
        // skipped here and its position is handed to FinishWaveFile below.
        file.Seek(header.dataSizePosition + 4);
        file.Write(samples.constData(), samples.size());
        TWaveFileInfo info;
        info.dataSizePosition = header.dataSizePosition;
        ASSERT_TRUE(FinishWaveFile(info, file, samples.size(), 44100, {}));
        // The file has to be closed before AppendMetaDataChunks and ffprobe work on it by path.
        ASSERT_TRUE(file.Close());
    }
    TRenderedFileMetaData meta;
    // These inputs lead to the "+3.59 dB" and "0.891251" expected at the end, by the same formulas
    // as in the in-memory test.
    meta.loudness[TRenderedFileMetaData::kReplayGain] = -20.0f;
    meta.loudness[TRenderedFileMetaData::kTruePeak] = -1.0f;
    TMetaDataProcessFlags switches;
    switches.id3ReplayGain = true;
    AppendMetaDataChunks(path, meta, kDefaultSamplePattern, switches);

    // An independent reader confirms that the tag is still well formed after the in-place filling,
    // and that the NUL padding does not show up in the values.
    const TToolResult probe = RunTool("ffprobe", {"-v", "error", "-show_format", "-of", "json", path});
    ASSERT_EQ(probe.exitCode, 0) << probe.errors.data();
    const QJsonObject tags = QJsonDocument::fromJson(probe.output).object()["format"].toObject()["tags"].toObject();
    EXPECT_EQ(tags["title"].toString(), "Intro");
    EXPECT_EQ(tags["REPLAYGAIN_TRACK_GAIN"].toString(), "+3.59 dB") << probe.output.data();
    EXPECT_EQ(tags["REPLAYGAIN_TRACK_PEAK"].toString(), "0.891251");
}

} // namespace
