#pragma once

#include <QStringList>

/// The folders that a recursive walk is inside of, by their real paths. It keeps the walk from going round in circles
/// through symbolic links.
class TFolderTrail {
public:
    /// Puts a folder on the trail for the length of a scope.
    class TStep {
    public:
        TStep(TFolderTrail& trail, const QString& folder);
        ~TStep() { m_trail.m_folders.removeLast(); }
        Q_DISABLE_COPY_MOVE(TStep)

    private:
        TFolderTrail& m_trail;
    };

    /// True for a folder of the trail, and for one above it.
    bool LeadsBack(const QString& folder) const;

private:
    QStringList m_folders;
};
