/*
 * Composes the texts by which a wave presents itself: the display name, the question asked before
 * it is closed, and the file information. The display name is steered by flag bits, and a wave
 * made of two files gets its name here half by half, while other waves take theirs from TDocument.
 * The texts are built afresh on each call from the wave's names, source files and content state,
 * so they follow a rename or a decode at the next call.
 */
#include "audio/files/objects/audio_file.h"
#include "base/files/file.h"
#include "wave/document/wave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Only the last suffix is cut: "take.01.wav" gives "take.01" without the extension and
// "take.01.wav" with it.
QString LastComponent(const TFileName& name, bool keepExtension)
{
    const QFileInfo info(name.ToQString());
    return keepExtension ? info.fileName() : info.completeBaseName();
}

// A null entry counts as not open, so callers may pass a slot of the source files unchecked.
bool IsOpenOnDisk(const std::shared_ptr<TAudioFile>& file)
{
    return file && file->GetDiskFile();
}

} // namespace

QString TWave::GetDisplayName(int flags) const
{
    const bool keepExtension = flags & 0x01;
    QString name;
    if (IsTwoFileWave()) {
        const TSourceFiles& files = GetSourceFiles();
        // This short form returns at once, without the markers for decoded, modified or saving.
        // "Song_L.wav" and "Song_R.wav" give "Song_"; names that differ from the first letter on
        // give an empty text.
        if ((flags & 0x10) && IsOpenOnDisk(files[0])) {
            const QString first = LastComponent(GetFileNames()[0], false);
            const QString second = LastComponent(GetFileNames()[1], false);
            int common = 0;
            while (common < first.size() && common < second.size() && first[common] == second[common])
                ++common;
            return first.left(common);
        }
        // Each half is named on its own, so an untitled half can stand beside one that has a file.
        // An open file without an entry in the name list leaves its half empty.
        const auto part = [&](int index) {
            if (IsOpenOnDisk(files[index]))
                return index < GetFileNames().size() ? LastComponent(GetFileNames()[index], keepExtension) : QString();
            if (!GetUntitledName().isEmpty())
                return GetUntitledName();
            return GetUntitledBaseName() + ' ' + QString::number(GetUntitledNumber());
        };
        name = part(0) + QStringLiteral(" | ") + part(1);
        if ((flags & 0x02) && IsDecoded())
            name += QCoreApplication::translate("QFile", " [Decoded]");
    } else {
        name = TDocument::GetDisplayName(flags & kKeepExtension);
        if ((flags & 0x02) && IsDecoded())
            name += QCoreApplication::translate("QFile", " [Decoded]");
        // TODO(qtx): the name of the linked document, once the document manager keeps documents by link id.
    }
    // TODO(qtx): a custom title with bit 0x20, once documents keep one.
    if ((flags & 0x04) && IsModified() && !IsClipboard())
        name += QStringLiteral(" *");
    // The markers are appended in a fixed order, so a name can read "Song.wav [Decoded] * [LOCKED
    // WHILE SAVING]".
    if ((flags & 0x02) && m_contentState == kContentSaving)
        name += QCoreApplication::translate("QFile", " [LOCKED WHILE SAVING]");
    return name;
}

QString TWave::GetSaveQuestion(int)
{
    // The file names with extensions, then the folder in parentheses; no kind name in front.
    const QString names = GetDescription(kDescKeepExtension | kDescFolderInParentheses, nullptr);
    return QCoreApplication::translate("QFile", "%1\nDo you want to save this Audio File before closing it?")
        .arg('"' + names + '"');
}

QString TWave::GetFileInformation(bool flag)
{
    QString text = TDocument::GetFileInformation(flag) + QStringLiteral("\n\n");
    const TAudioFileFormat& format = Content().fileFormat;
    // A bit rate other than 0 splits the text into a labelled original and a labelled decoded
    // line; with 0 the same two lines appear without labels.
    const int bitRate = format.properties.bitRate;
    if (bitRate != 0)
        text += QCoreApplication::translate("TWave", "Original file: ");
    text += GetFormatDescription();
    text += '\n';
    if (bitRate != 0)
        text += QCoreApplication::translate("TWave", "Decoded file: ");
    const TSourceFiles& files = GetSourceFiles();
    // The first source file's own pattern is preferred; the wave's pattern stands in when there is
    // no such file.
    const TSamplePattern& pattern = files.isEmpty() || !files[0] ? GetSamplePattern() : files[0]->pattern;
    // TODO(audio): the sample format and the channels and rate as the audio value texts word them, once they exist.
    text += QStringLiteral("%1 bits, %2 channels, %3 Hz")
                .arg(pattern.sampleFormat.size)
                .arg(pattern.channels.count)
                .arg(pattern.sampleRate);
    if (!files.isEmpty() && IsOpenOnDisk(files[0]) && files[0]->cachedCopy) {
        text += QStringLiteral("\n\n") +
                QCoreApplication::translate("TWave", "Cached file: \"%1\"")
                    .arg(QDir::toNativeSeparators(files[0]->GetDiskFile()->GetFileName().ToQString()));
    }
    return text;
}
