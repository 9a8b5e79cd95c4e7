/*
 * Gathers contents in memory under their resource paths and has the resource compiler turn them
 * into one binary file. Add and AddImage fill a map guarded by a mutex; Write then puts the
 * contents and a list of them into a temporary folder, runs the compiler there and renames its
 * result onto the target.
 */
#include "resource_pack.h"

#include "table.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// QFile buffers what it is given, so a full disk may show only at the flush; that is why the flush
// is checked too.
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush())
        Fail(path + ": error: " + file.errorString());
}

} // namespace

void TResourcePack::Add(const QString& path, const QByteArray& content)
{
    const std::scoped_lock lock(m_mutex);
    if (m_files.contains(path))
        Fail("error: the resource " + path + " is defined twice");
    m_files.insert(path, content);
}

void TResourcePack::AddImage(const QString& path, const QImage& image)
{
    // The encoding happens before Add takes the lock, so threads can compress their images side by
    // side.
    QBuffer png;
    if (!image.save(&png, "PNG"))
        Fail("error: the image " + path + " is empty");
    Add(path, png.data());
}

void TResourcePack::Write(const QString& rccProgram, const QString& target) const
{
    QDir().mkpath(QFileInfo(target).path());
    // The folder lies beside the target, which keeps the final rename within one file system.
    const QTemporaryDir folder(target + "-XXXXXX");
    if (!folder.isValid())
        Fail(target + ": error: " + folder.errorString());

    // Equal files, such as a 32-pixel icon and the double of a 16-pixel one, are written once.
    QHash<QByteArray, QString> written;
    QString list = "<RCC><qresource>\n";
    for (auto file = m_files.begin(); file != m_files.end(); ++file) {
        // The lookup inserts an empty name for new content, so written.size() already counts it
        // and the first file is called "1".
        QString& name = written[file.value()];
        if (name.isEmpty()) {
            name = QString::number(written.size());
            WriteFile(folder.filePath(name), file.value());
        }
        list += QString("<file alias=\"%1\">%2</file>\n").arg(file.key().toHtmlEscaped(), name);
    }
    WriteFile(folder.filePath("list.qrc"), (list + "</qresource></RCC>\n").toUtf8());

    // A running program has the old pack mapped, so it is replaced and not written over.
    const QString pack = folder.filePath("pack");
    // The rename runs only after the compiler has succeeded; until then the old pack stays as it
    // was.
    if (QProcess::execute(rccProgram, {"--binary", "--no-compress", "-o", pack, folder.filePath("list.qrc")}) != 0 ||
        std::rename(QFile::encodeName(pack), QFile::encodeName(target)) != 0)
        Fail(target + ": error: can't be written");
}
