/*
 * Decides whether a process may write to a set of destination files, and words the messages shown
 * when it may not. The names go through one loop in list order, tested for repetition, then for
 * being open, then for being written, and the first conflict ends the check with false. Names that
 * merely exist on disk are gathered on the way and dealt with after the loop according to the
 * mode. No file is handed over, asked about or deleted until every name has passed.
 */
#include "audio/files/output/render_destination_checks.h"

#include "audio/files/objects/audio_file.h"
#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "base/threads/call_stack_tags.h"
#include "qtx/application/application.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/doc_manager.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace {

// The overwrite question lists at most this many files, and stops early when its text grows longer.
constexpr int kMaxListedFiles = 16;
// Compared before the next name is added, so the finished question can exceed it by one path and
// the closing ellipsis.
constexpr int kMaxQuestionLength = 2000;

QString DisplayForm(const TFileName& file)
{
    return QDir::toNativeSeparators(file.ToQString());
}

// The switch has no default, so a compiler can warn when a new enumerator lacks a case. A value
// outside the enumerators ends in the empty string, like None.
QString NamingExplanation(EDestinationNaming naming)
{
    switch (naming) {
    case EDestinationNaming::RegionStartMarkers:
        return QFile::tr("The destination file names are the start marker names of each region.");
    case EDestinationNaming::Groups: return QFile::tr("The destination file names are the group names.");
    case EDestinationNaming::Clips: return QFile::tr("The destination file names are the clip names.");
    case EDestinationNaming::CdTracks: return QFile::tr("The destination file names are the CD track names.");
    case EDestinationNaming::Tracks: return QFile::tr("The destination file names are the track names.");
    case EDestinationNaming::TrackGroups: return QFile::tr("The destination file names are the track group names.");
    case EDestinationNaming::None: break;
    }
    return {};
}

// With markShown this raises the same per-thread flag that a declined overwrite question sets.
void ShowError(const QString& text, const QString& explanation, bool markShown)
{
    ShowMessageBox(nullptr, QMessageBox::Critical, {}, text, QMessageBox::Ok, explanation);
    if (markShown)
        TCallStackTags::ForCurrentThread().errorShown = true;
}

// Either of two sources is enough: the documents of the "Wave" factory or the audio files known to
// FindOpenAudioFile. A missing manager or factory only skips the first.
bool IsOpenInApplication(const TFileName& file)
{
    if (TDocManager* manager = TDocManager::GetInstance())
        if (TDocFactory* waves = manager->GetFactory(QByteArrayLiteral("Wave")))
            if (manager->FindDocument(waves, file.ToQString()))
                return true;
    return FindOpenAudioFile(file) != nullptr;
}

// Without an application object no file counts as being written.
bool IsBeingWritten(const TFileName& file)
{
    const TApplication* application = TApplication::GetInstance();
    return application && application->IsFileOpenForWriting(file);
}

// Expects at least one file, since every count other than one gets the plural wording. Seventeen
// short names give sixteen lines and an ellipsis; sixteen end the loop before the limit is tested
// again, so no ellipsis follows.
QString OverwriteQuestion(const std::vector<TFileName>& existing)
{
    QString text = existing.size() == 1
                       ? QFile::tr("The following file already exists. It will be overwritten.\nAre you sure?\n\n")
                       : QFile::tr("The following files already exist. They will be overwritten.\nAre you sure?\n\n");
    int listed = 0;
    for (const TFileName& file : existing) {
        if (listed == kMaxListedFiles || text.size() > kMaxQuestionLength) {
            text += QChar(0x2026);
            text += u'\n';
            break;
        }
        text += DisplayForm(file) + u'\n';
        ++listed;
    }
    return text;
}

} // namespace

// QSet picks this overload up for m_filesToOverwrite. Names that compare equal must give equal
// hashes for one seed, or the set could hold a file twice.
uint qHash(const TFileName& name, uint seed) noexcept
{
    return uint(name.obj_getHashedValue()) ^ seed;
}

bool CheckRenderDestinationFiles(TDestinationCheckRequest& request, const TFileNameList& files,
                                 const QString& alreadyOpenMessage, EDestinationNaming naming, bool deleteExisting)
{
    const bool silent = request.m_mode == EDestinationCheckMode::Silent;
    const QString explanation = NamingExplanation(naming);
    std::vector<TFileName> names;
    std::vector<TFileName> existing;
    for (const TFileName& name : files) {
        // Each name is compared with all earlier ones, so the work grows with the square of the
        // list.
        for (const TFileName& earlier : names) {
            if (earlier != name)
                continue;
            if (!silent)
                ShowError(QFile::tr("The following destination file name is used twice in the process, the "
                                    "operation cannot continue. Correct the file names and try again.%1")
                              .arg(QStringLiteral("\n\n") + DisplayForm(name)),
                          explanation, true);
            return false;
        }
        names.push_back(name);
        if (IsOpenInApplication(name)) {
            if (!silent) {
                const QString text =
                    alreadyOpenMessage.isEmpty()
                        ? QFile::tr("The following file is already opened in $APP_NAME$.\n\nSpecify another "
                                    "destination file name.")
                        : alreadyOpenMessage;
                // The path is added to a caller's own message too, which therefore need not name
                // the file.
                ShowError(text + QStringLiteral("\n\n") + DisplayForm(name), explanation, true);
            }
            return false;
        }
        if (IsBeingWritten(name)) {
            // Shown in every mode: a silent caller could not explain this one itself.
            ShowError(QFile::tr("The following file is currently being written by $APP_NAME$.\n\nSpecify another "
                                "destination file name.") +
                          QStringLiteral("\n\n") + DisplayForm(name),
                      explanation, false);
            return false;
        }
        if (TFile::Exists(name, EPathKind::File))
            existing.push_back(name);
    }
    // Silent and collect mode both return before the deletion below, so deleteExisting has an
    // effect in ask mode only.
    if (silent)
        return true;
    if (request.m_mode == EDestinationCheckMode::Collect) {
        // Adds to what the set already holds, so one request can gather files over several checks.
        for (const TFileName& file : existing)
            request.m_filesToOverwrite.insert(file);
        return true;
    }
    if (existing.empty())
        return true;
    TPreferredAnswer scriptName;
    scriptName.key = QByteArrayLiteral("WarnIfExistingFiles");
    const int answer = AskQuestion(OverwriteQuestion(existing), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
                                   {}, nullptr, {}, scriptName);
    if (answer != QMessageBox::Ok) {
        // Declining raises the flag although no error was shown, so code that tests it takes the
        // user as informed.
        TCallStackTags::ForCurrentThread().errorShown = true;
        return false;
    }
    // The first file that cannot be removed ends the check with false; those before it in the list
    // are gone by then.
    if (deleteExisting)
        for (const TFileName& file : existing)
            if (!TFile::Remove(file, true, true))
                return false;
    return true;
}

bool CheckRenderDestinationFile(TDestinationCheckRequest& request, const TFileName& file,
                                const QString& alreadyOpenMessage, EDestinationNaming naming, bool deleteExisting)
{
    TFileNameList files;
    files.Append(file);
    return CheckRenderDestinationFiles(request, files, alreadyOpenMessage, naming, deleteExisting);
}

QString FormatUnrecognizedAudioFormatMessage(const TFileName& file)
{
    return QFile::tr("This audio format is not recognized by $APP_NAME$. The file can not be opened.\n\n(%1)")
        .arg(DisplayForm(file));
}

// The order of the arg calls matters: each fills the lowest remaining marker, so the channel count
// must come first. With the path last, a percent sequence inside it is not taken for a marker.
QString FormatTooManyChannelsMessage(const TFileName& file, int channels)
{
    return QFile::tr("This audio file has too many channels (%1) to be opened by $APP_NAME$.\n\n(%2)")
        .arg(channels)
        .arg(DisplayForm(file));
}
