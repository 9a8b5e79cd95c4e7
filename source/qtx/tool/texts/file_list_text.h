#pragma once

#include "qtx/tool/html/message_html.h"

#include <QVector>

struct TFileNameUnion;

enum EFolderPlacement : int { kFolderBeforeNames = 0, kFolderAfterNames = 1 };

// Several files in one line, as in "x | y (/folder)". `flags` are EFileTextFlags. With a bold name or a coloured folder
// the result is escaped rich text, otherwise plain text.

/// The given names in the union's folder.
QString JoinFileListText(const TFileNameUnion& files, const QStringList& names, EFolderPlacement placement, int flags);
/// The folder is named once when one of the folders contains all the others.
QString JoinFileListText(const QVector<TFileNameUnion>& unions, EFolderPlacement placement, int flags);
QString JoinFileListText(const QStringList& paths, int flags);
