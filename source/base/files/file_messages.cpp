/*
 * Builds the error texts of the file layer and turns them into exceptions or plain failures. For a
 * failed opening, the general message is followed by a reason that is worked out afterwards from
 * the state of the disk and the form of the name. When no check finds a cause, the general message
 * stands alone.
 */
#include "base/files/file_messages.h"

#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/files/system_file.h"

#include <QFile>

namespace FileMessages {

namespace {

QString FindReason(const TFileName& path, bool creating)
{
    // Comes first because without the folder the later answers would mislead: the file would
    // merely seem to be missing.
    if (!TFile::IsFolder(SystemFile::GetFolder(path)))
        return QFile::tr("The folder of this file does not exist.");
    if (!creating)
        return TFile::Exists(path) ? QString() : QFile::tr("This file does not exist.");
    if (TFile::Exists(path))
        return QFile::tr("This file name is already in use. Use another file name.");
    if (!path.IsValid(false, false))
        return QFile::tr("The file name contains invalid characters.");
    // The looser check has passed by now, so only the stricter rule can have failed, and the hint
    // about spaces fits.
    if (!path.IsValid(false, true))
        return QFile::tr("The file name contains invalid characters. Make sure that there are no spaces at the start "
                         "or end of the file name.");
    return {};
}

} // namespace

QString CannotOpen(const TFileName& path)
{
    return QFile::tr("%1\nAn error occurred. This file could not be opened.").arg(path.ToQString());
}

QString CannotCopy()
{
    return QFile::tr("An error occurred. The file could not be copied.");
}

QString CannotDelete()
{
    return QFile::tr("An error occurred. The file could not be deleted.");
}

QString CannotRename()
{
    return QFile::tr(
        "The file could not be renamed. Please make sure that the disk is not write-protected nor the file already "
        "opened.");
}

QString CannotWrite(const TFileName& path, qint64 requested, qint64 written)
{
    // All three values go into one arg call, so a "%2" within the path is not taken for a
    // placeholder. The last line may read "(/a/b.wav) [4096/512]".
    return QFile::tr("The program was unable to write properly to this drive/partition. If this problem persists, "
                     "please check the integrity of the disk, it might be damaged.") +
           QStringLiteral("\n\n(%1) [%2/%3]")
               .arg(path.ToQString(), QString::number(requested), QString::number(written));
}

QString ExplainOpenFailure(const TFileName& path, bool creating)
{
    const QString message =
        creating ? QFile::tr("%1\nAn error occurred. This file could not be created.").arg(path.ToQString())
                 : CannotOpen(path);
    const QString reason = FindReason(path, creating);
    return reason.isEmpty() ? message : message + '\n' + reason;
}

bool Fail(bool report, const QString& message)
{
    // The constant result lets callers write "return Fail(...)" for both ways of reporting.
    if (report)
        TException::Throw(message);
    return false;
}

} // namespace FileMessages
