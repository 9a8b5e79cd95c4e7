#include "support/environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TPrivateEnvironment::TPrivateEnvironment() : m_root(QDir::tempPath() + "/sx-XXXXXX")
{
    constexpr std::pair<const char*, const char*> folders[] = {
        {"HOME", "home"},          {"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"},
        {"XDG_DATA_HOME", "data"}, {"XDG_RUNTIME_DIR", "run"},    {"TMPDIR", "tmp"}};
    for (const auto& [variable, name] : folders) {
        const QString path = m_root.filePath(name);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, QFile::encodeName(path));
    }
    qputenv("LC_ALL", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString TScratchFolder::Write(const QString& name, const QByteArray& content) const
{
    QFile file(Path(name));
    QDir().mkpath(QFileInfo(file).path());
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(name);
    EXPECT_EQ(file.write(content), content.size());
    return file.fileName();
}

QByteArray TScratchFolder::Read(const QString& name) const
{
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString BuiltProgram(const QString& name)
{
    return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).dir().filePath(name);
}

// Qt's library is not instrumented and its locks are invisible to the thread sanitizer, which would take the
// allocations made inside it for races. Accesses by our own code are still checked.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt5Core.so.5\n";
}
