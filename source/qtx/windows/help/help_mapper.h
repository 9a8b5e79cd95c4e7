#pragma once

#include "base/file_names/file_name.h"

#include <QMap>
#include <QString>
#include <QStringList>

/// From the code of a help key to the path of its page in the manual.
using THelpMap = QMap<QString, QString>;

/// "HelpMapper.xml" in the settings folder when the user has one there, else the installed one under "System/".
TFileName GetHelpMapperFile();
/// Empties the map and fills it from the file. A missing or unreadable file leaves it empty. Main thread.
void LoadHelpMapper(const TFileName& file, THelpMap& map);

/// Where the help-link check looks: folders of sources (searched with their sub-folders) and of generated forms.
struct THelpLinkFolders {
    QStringList sources;
    QStringList forms;
};

/// What the check found: codes that the program uses and the mapping lacks, and mapped codes that nobody uses.
struct THelpLinkDifferences {
    QStringList missing;
    QStringList unused;
};

/// Compares the help codes used in the sources and forms with those of the map.
THelpLinkDifferences FindHelpLinkDifferences(THelpMap map, const THelpLinkFolders& folders);
/// The developer check: compares the sources of the settings "HelpLinkSourceFolders" and "HelpLinkFormFolders"
/// with the mapping, and writes the differences into the application log.
void CheckHelpLinks();
