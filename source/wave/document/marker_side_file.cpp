/*
 * Writes a wave's markers to a side file with the extension mrk, named after the audio file, and
 * reads them back. Writing makes a section for each marker of a stored kind and leaves out
 * optional values that are empty or zero; reading supplies defaults for them. Both directions must
 * agree on the key names, on the star for an empty name and on the escaped line breaks in
 * comments.
 */
#include "wave/document/marker_side_file.h"

#include "audio/files/registry/file_types.h"
#include "audio/formats/riff/marker_chunks.h"
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/values/wave_preferences.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/settings/config.h"
#include "qtx/documents/application_calls.h"
#include "wave/document/wave.h"

namespace {

// The extensions of the audio file types; the host's own while no module has been registered yet.
TWString KnownExtensions()
{
    const TWString& list = AudioFileExtensionListW();
    return list.IsEmpty() ? TWString(u"wav|bwf|aif|aiff|au|snd|bin|raw|pcm|ulaw|alaw|w64") : list;
}

} // namespace

TFileName GetMarkerFileName(const TFileName& audioFile, bool existingOnly)
{
    // While the list of extensions is empty the test below is skipped, and any extension is
    // accepted.
    const TWString extension = audioFile.GetExtension();
    // Any part of a listed extension qualifies, and so does a name without one.
    if (!AudioFileExtensionListW().View().empty() && AudioFileExtensionListW().Find(extension.c_str(), 0, false) < 0)
        return {};
    TFileName name = audioFile;
    name.SetExtension(u"mrk", extension.IsEmpty() ? nullptr : extension.c_str());
    if (existingOnly && !TFile::Exists(name))
        return {};
    return name;
}

namespace {

bool IsWritten(const TMarker& marker)
{
    return IsStoredMarkerKind(int32_t(marker.Type()));
}

QString UnescapedComment(QString comment)
{
    comment.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
    comment.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return comment;
}

QString EscapedComment(QString comment)
{
    // A carriage return with a line feed becomes four ordinary characters, so the stored value
    // holds no real line break.
    comment.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    comment.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return comment;
}

} // namespace

bool WriteMarkerFile(const TMarkerSequence* markers, const TFileName& audioFile)
{
    // With the preference off or no file name there is nothing to do, which counts as success; an
    // existing side file stays as it is.
    if (!gWavePreferences.writeMrkMarkers || audioFile.IsEmpty())
        return true;
    TFileName sideFile = audioFile;
    sideFile.SetExtension(u"mrk", KnownExtensions().c_str());
    try {
        TConfig config("Markers", kConfigRepeatSections);
        int written = 0;
        // A null sequence skips the loop and ends like an empty one, with the side file removed.
        for (int i = 0; markers && i < markers->Count(); ++i) {
            const TMarker& marker = markers->At(i);
            if (!IsWritten(marker))
                continue;
            const TMarkerData& data = marker.Data();
            // The index is the marker's place in the sequence, so skipped kinds leave gaps: if
            // marker 1 is not stored, 0 is followed by 2. The reader goes by the order of the
            // sections and ignores the numbers.
            config.GetKey("Marker", i);
            config.SetQString(data.name.isEmpty() ? QStringLiteral("*") : data.name, "Name8");
            if (!data.comment.isEmpty())
                config.SetQString(EscapedComment(data.comment), "Comment8");
            config.SetInt64(marker.Position(), "Pos");
            config.SetInt(int(data.type), "Type");
            // Flags and the other optional numbers are written when they are not zero, while Id is
            // written in any case.
            if (data.flags)
                config.SetInt(data.flags, "Flags");
            if (data.extra)
                config.SetInt(data.extra, "Extra");
            if (data.channelMask)
                config.SetInt64(int64_t(data.channelMask), "ChannelMask");
            config.SetInt64(data.id, "Id");
            if (data.rightId)
                config.SetInt64(data.rightId, "RightId");
            if (data.leftId)
                config.SetInt64(data.leftId, "LeftId");
            config.LeaveKey();
            ++written;
        }
        // Without the removal, an old side file would bring deleted markers back at the next read.
        if (written == 0) {
            TFile::Remove(sideFile, false);
            return true;
        }
        return config.Save(sideFile, true);
    } catch (const TException& exception) {
        WarnUser(exception);
        return false;
    }
}

// Replaces the wave's markers with those of the side file and returns true if at least one was
// read. An untitled wave, or one without a side file, returns false and keeps its markers.
bool ReadMarkerFile(TWave& wave)
{
    if (!wave.HasFileNames() || wave.IsUntitled())
        return false;
    const TFileName sideFile = GetMarkerFileName(wave.GetFileNames().first(), true);
    if (sideFile.IsEmpty())
        return false;
    TConfig config("Markers", sideFile, false, kConfigRepeatSections);
    TMarkerSequence& markers = wave.MutableMarkers();
    markers.Clear();
    bool read = false;
    for (const std::unique_ptr<TConfigKey>& child : config.Root().Children()) {
        // The first child that is not a named section ends the reading, and later sections are not
        // looked at.
        if (!child || child->name.IsEmpty() || !child->IsSection())
            break;
        config.SetCurrent(*child);
        QString name = config.GetQStringOrLegacy({}, "Name8", "Name");
        if (name == QStringLiteral("*"))
            name.clear();
        const QString comment = UnescapedComment(config.GetQString({}, "Comment8"));
        auto marker = MakeRef<TMarker>(name, comment, config.GetInt64(0, "Pos"), EMarkerType(config.GetInt(0, "Type")),
                                       config.GetInt(0, "Flags"), config.GetInt(0, "Extra"));
        TMarkerData& data = marker->Detach();
        if (const int64_t mask = config.GetInt64(0, "ChannelMask"))
            data.channelMask = quint64(mask);
        // A zero or absent value leaves what the new marker already holds, here as for the mask
        // and the two linked ids.
        if (const int64_t id = config.GetInt64(0, "Id"))
            data.id = id;
        if (const int64_t right = config.GetInt64(0, "RightId"))
            data.rightId = right;
        if (const int64_t left = config.GetInt64(0, "LeftId"))
            data.leftId = left;
        markers.InsertMarker(marker);
        read = true;
    }
    config.SetCurrent(config.Root());
    // TODO(audio): merge the markers that the file's own reader found, and those of the "cue ", "r64m" and "cart"
    // chunks, once the opened file keeps them.
    return read;
}
