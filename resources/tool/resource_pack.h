#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <mutex>

class QImage;

/// Collects files under their resource paths (without ":/") and compiles them into one binary resource file.
class TResourcePack {
public:
    /// Any thread. A path can be added only once.
    void Add(const QString& path, const QByteArray& content);
    void AddImage(const QString& path, const QImage& image);

    void Write(const QString& rccProgram, const QString& target) const;

private:
    std::mutex m_mutex;
    QMap<QString, QByteArray> m_files;
};
