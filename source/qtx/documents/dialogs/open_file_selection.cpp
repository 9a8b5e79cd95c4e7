/*
 * Lets the user pick files for a document kind and hands the names back or has the document
 * manager open them. Both entry points share one helper, which sets up a file selector from the
 * kind, runs it and records the chosen folder; the callers then store the key of the chosen filter
 * on the kind. That key is what the helper looks up in the next run to preselect a filter, so the
 * kind carries the state between runs. Apart from this, a manager method builds a text completer
 * from the names of a kind's templates.
 */
#include "qtx/documents/dialogs/open_file_selection.h"

#include "base/file_names/file_name_list.h"
#include "base/file_names/file_type_filter.h"
#include "base/logging/log.h"
#include "qtx/dialogs/files/file_selector.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/documents/document.h"
#include "qtx/documents/template_helper.h"
#include "qtx/style/cursors/wait_cursor.h"

#include <QCompleter>

namespace {

/// Prepares the selector and runs it; false when the user cancelled.
bool RunSelector(TFileSelector& selector, QWidget* parent, TDocFactory& kind, const QString& caption, int selectionMode,
                 int filterMode, const char* extension, const TFileName* startFolder)
{
    // Stays empty when the extension holds only wildcards and separators; the search below then
    // matches no entry by pattern.
    QString pattern;
    if (extension) {
        QString bare = QString::fromLatin1(extension);
        // Reduces "*.wav" or ".wav;" to "wav", which gives the filter text "wav|*.wav" and the
        // pattern "*.wav". The separators are removed, not split at, so the caller has to pass a
        // single extension.
        for (const QChar c : {u'*', u'.', u',', u';'})
            bare.remove(c);
        const QString text = bare.isEmpty() ? QStringLiteral("*.*|*.*") : QStringLiteral("%1|*.%1").arg(bare);
        if (!bare.isEmpty())
            pattern = "*." + bare;
        selector.m_filters = TFileTypeFilterList(TWString(text), nullptr, nullptr, true);
    } else {
        selector.m_filters = kind.GetFilterList(filterMode, 0);
    }
    // The first matching entry ends the outer loop; -1 means that none was found. A given
    // extension is matched by pattern, otherwise the kind's last filter is matched by key.
    const std::vector<TFileTypeFilter>& entries = selector.m_filters.GetEntries();
    int index = -1;
    for (int i = 0; i < int(entries.size()) && index < 0; ++i) {
        if (extension) {
            for (const TWString& candidate : entries[size_t(i)].patterns)
                if (!pattern.isEmpty() && candidate.ToQString().compare(pattern, Qt::CaseInsensitive) == 0)
                    index = i;
        } else if (QByteArray(entries[size_t(i)].key.c_str()) == kind.lastUsedOpenFilter) {
            index = i;
        }
    }
    // Fallback for kinds that prefer to show all types, used only when neither the pattern nor the
    // last key was found.
    if (index < 0 && kind.flags.preferAllTypesFilter)
        for (int i = 0; i < int(entries.size()) && index < 0; ++i)
            if (QByteArray(entries[size_t(i)].key.c_str()) == "all")
                index = i;

    // An empty start folder counts like a null one: the kind's own open folder is used.
    const TFileName folder = startFolder && !startFolder->IsEmpty() ? *startFolder : kind.GetOpenFolder();
    qCInfo(LogCategoryPaths).noquote() << "Default path for file selector" << TFileName::AsFolder(folder).ToQString()
                                       << (startFolder ? "PriorityPath(YES)" : "PriorityPath(NO)");
    selector.m_mode = TFileSelector::kOpen;
    selector.m_caption = caption;
    selector.m_parent = parent;
    // Both the caller and the kind must allow several files; either alone leaves a single
    // selection.
    selector.m_multiple = selectionMode == 1 && kind.flags.multipleSelection;
    selector.m_icon = kind.GetIcon(nullptr);
    selector.m_selectedFilterIndex = index;
    selector.m_initialFolder = folder;
    selector.m_preferredExtension = extension ? QString() : kind.defaultExtension;
    if (!selector.Select())
        return false;
    // Reached only after a confirmed selection, so cancelling leaves the folder history as it was.
    kind.updateOpenPathHistory(selector.GetChosenFolder());
    return true;
}

QByteArray ChosenKey(const TFileSelector& selector)
{
    // The key is kept rather than the index, because the filter list is built anew for each run
    // and depends on the filter mode, so the same index could mean another entry.
    return QByteArray(selector.m_filters.GetKey(selector.GetChosenFilterIndex()).c_str());
}

} // namespace

bool SelectFilesToOpen(QWidget* parent, TDocFactory* kind, const QString& caption, int selectionMode,
                       TFileNameList* result, int filterMode, const char* extension, const TFileName* startFolder)
{
    TFileSelector selector;
    // The null check must come first, since the helper takes the kind by reference.
    if (!kind || !RunSelector(selector, parent, *kind, caption, selectionMode, filterMode, extension, startFolder))
        return false;
    kind->lastUsedOpenFilter = ChosenKey(selector);
    // Without a result list the call only tells whether something was chosen; the folder and the
    // filter are remembered all the same.
    if (!result)
        return !selector.GetChosenFiles().IsEmpty();
    result->Assign(selector.GetChosenFiles().ToVector());
    return !result->IsEmpty();
}

QVector<TRef<TDocument>> SelectAndOpenFiles(TDocManager* manager, QWidget* parent, TDocFactory* kind,
                                            const QString& caption, bool noProject, bool openOption, int selectionMode,
                                            int filterMode, const char* extension, void* kindOptions,
                                            const TFileName* startFolder)
{
    TFileSelector selector;
    if (!manager || !kind ||
        !RunSelector(selector, parent, *kind, caption, selectionMode, filterMode, extension, startFolder))
        return {};
    const TFileNameList& files = selector.GetChosenFiles();
    if (files.IsEmpty())
        return {};
    if (filterMode != 16)
        kind->lastUsedOpenFilter = ChosenKey(selector);
    // The condition is true from four files on. The object lives to the end of the function and so
    // spans the whole OpenFiles call.
    const TWaitCursor busy(files.Count() > 3);
    return manager->OpenFiles(parent, files, kind, noProject, openOption, 1, kindOptions,
                              TDocViewPlacement::Ordinary());
}

QCompleter* TDocManager::CreateTemplateCompleter(QWidget* parent, const QByteArray& kindName)
{
    TDocFactory* factory = GetFactory(kindName);
    if (!factory)
        return nullptr;
    TFileNameList files;
    TTemplateHelper::CollectTemplates(*factory, files);
    QStringList names;
    for (const TFileName& file : files.ToVector())
        names << file.GetFileName(false).ToQString();
    auto* completer = new QCompleter(names, parent);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // The popup lists all the templates whatever has been typed; the text only decides which entry
    // is current, regardless of letter case.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    return completer;
}
