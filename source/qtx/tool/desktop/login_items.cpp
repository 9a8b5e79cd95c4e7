#include "qtx/tool/desktop/login_items.h"

#include "base/core/exception.h"
#include "base/file_names/file_name.h"
#include "base/files/file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace {

QString AutostartFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

// The Exec value of a desktop entry that runs the program: quoted, with the characters that are special inside the
// quotes escaped, then with its backslashes escaped as in every string value.
QString ExecValue(const QString& path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted = '"' + quoted + '"';
    quoted.replace('\\', QStringLiteral("\\\\"));
    return quoted;
}

// The entries of the autostart folder that start the program.
QStringList EntriesOf(const QString& path)
{
    const QString wanted = QStringLiteral("Exec=") + ExecValue(path);
    QStringList found;
    const QDir folder(AutostartFolder());
    for (const QFileInfo& entry : folder.entryInfoList({QStringLiteral("*.desktop")}, QDir::Files)) {
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QTextStream lines(&file);
        while (!lines.atEnd())
            if (lines.readLine().trimmed() == wanted) {
                found << entry.filePath();
                break;
            }
    }
    return found;
}

} // namespace

bool IsLoginItem(const QString& path)
{
    return !EntriesOf(path).isEmpty();
}

void SetLoginItem(const QString& path, bool add)
{
    if (!add) {
        for (const QString& entry : EntriesOf(path))
            QFile::remove(entry);
        return;
    }
    if (IsLoginItem(path))
        return;
    const QString name = QFileInfo(path).completeBaseName();
    QString target = AutostartFolder() + '/' + name + QStringLiteral(".desktop");
    for (int n = 2; QFile::exists(target); ++n)
        target = AutostartFolder() + '/' + name + QStringLiteral("-%1.desktop").arg(n);
    const QByteArray content = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                              "X-GNOME-Autostart-enabled=true\n")
                                   .arg(name, ExecValue(path))
                                   .toUtf8();
    try {
        TFile::SaveFile(TFileName(target), content.constData(), content.size(), nullptr, false, true);
    } catch (const TException&) {
        // Login items report nothing; the program is then simply not started at login.
    }
}

QString GetBundleExecutablePath(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        return native;
    return native.normalized(QString::NormalizationForm_C);
}
