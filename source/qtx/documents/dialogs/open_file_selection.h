#pragma once

#include "base/core/ref_counted.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class QCompleter;
class QWidget;
class TDocFactory;
class TDocManager;
class TDocument;
class TFileName;
class TFileNameList;

// The open dialogs of the document kinds: the file selector prepared from the kind's filters, last filter, icon,
// folder and default extension. Both remember the folder and the filter that the user chose. Main thread.

/// With `extension` (may be null) only files of that extension are offered. Selection mode 1 allows several files
/// when the kind does. True when at least one file was chosen; the result then holds them.
bool SelectFilesToOpen(QWidget* parent, TDocFactory* kind, const QString& caption, int selectionMode,
                       TFileNameList* result, int filterMode, const char* extension, const TFileName* startFolder);
/// The same, then opens the chosen files; empty when the user cancelled or chose nothing. Filter mode 16 leaves the
/// kind's last filter as it was.
QVector<TRef<TDocument>> SelectAndOpenFiles(TDocManager* manager, QWidget* parent, TDocFactory* kind,
                                            const QString& caption, bool noProject, bool openOption, int selectionMode,
                                            int filterMode, const char* extension, void* kindOptions,
                                            const TFileName* startFolder);
