/*
 * Tells by comparing real paths whether a folder would lead a walk back to where it already is.
 */
#include "base/files/folder_trail.h"

#include <QDir>

#include <algorithm>

namespace {

QString GetRealPath(const QString& folder)
{
    const QString path = QDir(folder).canonicalPath();
    // The closing slash keeps "/a" from passing for a parent of "/ab".
    return path.endsWith('/') ? path : path + '/';
}

} // namespace

TFolderTrail::TStep::TStep(TFolderTrail& trail, const QString& folder) : m_trail(trail)
{
    m_trail.m_folders.append(GetRealPath(folder));
}

bool TFolderTrail::LeadsBack(const QString& folder) const
{
    const QString path = GetRealPath(folder);
    return std::ranges::any_of(m_folders, [&](const QString& entered) { return entered.startsWith(path); });
}
