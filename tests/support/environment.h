#pragma once

#include <QString>
#include <QTemporaryDir>

/// Gives the process its own home, settings, cache, runtime and temporary folders, and removes them at the end.
/// Without a display of its own choosing (QT_QPA_PLATFORM) the process draws off screen. Made first thing in main().
class TPrivateEnvironment {
public:
    TPrivateEnvironment();

private:
    QTemporaryDir m_root;
};

/// A fresh folder for the files of one test.
class TScratchFolder {
public:
    QString Path() const { return m_folder.path(); }
    QString Path(const QString& name) const { return m_folder.filePath(name); }

    /// Creates the file, and any folders leading to it, and returns its path.
    QString Write(const QString& name, const QByteArray& content) const;
    /// The content of the file; empty when it does not exist.
    QByteArray Read(const QString& name) const;

private:
    QTemporaryDir m_folder;
};

/// The path of one of the programs that the build puts beside the tests.
QString BuiltProgram(const QString& name);
