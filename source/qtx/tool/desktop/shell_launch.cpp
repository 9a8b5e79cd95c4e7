/*
 * Shows files and folders to the user through other programs, and writes texts to temporary files
 * that are shown the same way. Revealing tries the configured browser, then the desktop's file
 * manager over D-Bus, then xdg-open, and stops at the first that reports success. The text
 * functions write the whole file before they hand it over, so a write that throws shows nothing.
 * The remaining functions stand alone: they start this program again, load a library and read the
 * host name.
 */
#include "qtx/tool/desktop/shell_launch.h"

#include "base/files/file.h"
#include "base/strings/command_arguments.h"
#include "base/texts/text_constants.h"
#include "qtx/style/cursors/wait_cursor.h"
#include "qtx/tool/desktop/session_bus.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QUrl>

#include <sys/utsname.h>

namespace {

constexpr char kPathPlaceholder[] = "%1";
constexpr int kFileManagerTimeoutMs = 2000;

/// Empty when there is none.
TFileName FindNearestFolder(TFileName path)
{
    // With only /data present, /data/x/y leads to /data/x and then to /data. A path that is its
    // own parent ends the climb, which would otherwise never stop.
    while (!path.IsEmpty() && !TFile::Exists(path, EPathKind::Folder)) {
        const TFileName parent = path.GetParent();
        if (parent == path)
            return {};
        path = parent;
    }
    return path;
}

/// An absolute path cannot be taken for an option.
QString AsArgument(const TFileName& path)
{
    return QFileInfo(path.ToQString()).absoluteFilePath();
}

bool StartAlternativeBrowser(const TAlternativeFileBrowser& browser, const QString& target)
{
    // The path is the first argument in any case, and the template only adds to it: "--select %1"
    // for /a b gives "/a b", "--select", "/a b".
    QStringList arguments = {target};
    if (browser.argumentTemplate.contains(kPathPlaceholder)) {
        // The words are split first, so that no path can add any.
        const TCommandArguments words(browser.argumentTemplate.toUtf8().constData());
        for (const TAString& word : words.allArguments)
            arguments << QString::fromUtf8(word.c_str()).replace(kPathPlaceholder, target);
    }
    return !browser.application.IsEmpty() && QProcess::startDetached(browser.application, arguments);
}

bool SelectInFileManager(const QString& file)
{
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)} << QString();
    const QDBusMessage reply = CallDesktopService(call, kFileManagerTimeoutMs);
    // A file manager that is slow to start still shows the file.
    return reply.type() == QDBusMessage::ReplyMessage || QDBusError(reply).type() == QDBusError::NoReply;
}

TFileName MakeTextFileName(QString baseName, const QString& extension)
{
    TFileName::MakeValidName(baseName, false, true, false);
    return GetTempName({}, baseName, extension.isEmpty() ? QString("txt") : extension);
}

void ShowTextFile(const TFileName& file, EShowTextMode mode)
{
    // kOnlyWriteText matches neither branch, so the file is just left on disk.
    if (mode == kOpenText && !OpenWithDefaultApplication(file))
        RevealInShell(file);
    else if (mode == kRevealText && !RevealInShell(file))
        OpenWithDefaultApplication(file);
}

} // namespace

TAlternativeFileBrowser& AlternativeFileBrowser()
{
    static TAlternativeFileBrowser browser;
    return browser;
}

bool RevealInShell(const TFileName& path)
{
    const TWaitCursor waitCursor;
    const bool isFile = TFile::Exists(path, EPathKind::FileOrBundle);
    // An existing folder comes back from the search unchanged.
    const TFileName target = isFile ? path : FindNearestFolder(path);
    if (target.IsEmpty())
        return false;

    const QString argument = AsArgument(target);
    if (AlternativeFileBrowser().enabled && StartAlternativeBrowser(AlternativeFileBrowser(), argument))
        return true;
    if (isFile && SelectInFileManager(argument))
        return true;
    // Given a file, xdg-open would open it instead of showing where it is, so it gets the
    // containing folder.
    return QProcess::startDetached("xdg-open", {isFile ? QFileInfo(argument).path() : argument});
}

bool OpenWithDefaultApplication(const TFileName& path)
{
    // fromLocalFile() takes a "#" or "?" in the name as part of the path and not as URL syntax.
    return TFile::Exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(AsArgument(path)));
}

void ShowTextInExternalApplication(const std::vector<TAString>& lines, const QString& baseName, EShowTextMode mode,
                                   const QString& extension)
{
    const TFileName file = MakeTextFileName(baseName, extension);
    TFile::WriteLines(file, lines);
    ShowTextFile(file, mode);
}

void ShowTextInExternalApplication(const QStringList& lines, const QString& baseName, EShowTextMode mode,
                                   const QString& extension)
{
    QString text = lines.join(kCrLf);
    // An empty list gives an empty file, not a lone line end.
    if (!text.isEmpty())
        text += kCrLf;
    const QByteArray bytes = text.toUtf8();
    const TFileName file = MakeTextFileName(baseName, extension);
    TFile::SaveFile(file, bytes.constData(), bytes.size());
    ShowTextFile(file, mode);
}

void LaunchApplicationInstance(const QStringList& arguments)
{
    QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}

std::unique_ptr<QLibrary> LoadDynamicLibrary(const TFileName& path)
{
    auto library = std::make_unique<QLibrary>(path.ToQString());
    // Destroying a QLibrary does not unload it: the library stays loaded until unload() is called
    // or the program ends.
    return library->load() ? std::move(library) : nullptr;
}

QString GetHostName()
{
    utsname system = {};
    return ::uname(&system) == 0 ? QString::fromLocal8Bit(system.nodename) : QString();
}
