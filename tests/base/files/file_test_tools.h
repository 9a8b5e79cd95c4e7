#pragma once

#include "base/core/exception.h"
#include "base/files/file.h"
#include "support/environment.h"
#include "support/file_faults.h"
#include "support/printers.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <sys/stat.h>

/// The message with which the action fails; empty when it succeeds.
inline QString FailureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const TException& exception) {
        return exception.message;
    }
    return {};
}

/// Bytes in which no stretch repeats at a power of two.
inline QByteArray MakePattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    char* const data = bytes.data();
    for (int index = 0; index < size; ++index)
        data[index] = char(index % 251 + index / 65521);
    return bytes;
}

/// Everything below a folder, hidden or not, as sorted relative paths separated by blanks.
inline QString ListTree(const QString& folder)
{
    QStringList paths;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        paths.append(entries.next().mid(folder.size() + 1));
    paths.sort();
    return paths.join(' ');
}

inline void SetMode(const QString& path, unsigned mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

inline unsigned ModeOf(const QString& path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & ALLPERMS;
}
