/*
 * Keeps five editor paths as a saved setting and adds known editors found on disk. Reading clears
 * the list, restores it from the stream if its chunk is there, and then, unless detection is
 * switched off, runs DetectKnownEditors on it. That method works on the list it is given and asks
 * the given predicate about the disk, so it needs neither the stream nor the settings object.
 */
#include "documents/external_editor_setting.h"

#include "base/files/file.h"
#include "qtx/application/application.h"

#include <QSettings>

#include <algorithm>

namespace {

struct TKnownEditor {
    const char* name;
    const char* path;
};

// Newest first, so that an entry naming an older version moves up to the newest one installed.
constexpr TKnownEditor kKnownEditors[] = {
    {"Stratafold", "/Applications/Stratafold 8.app"},      {"Stratafold", "/Applications/Stratafold 7.app"},
    {"Stratafold", "/Applications/Stratafold 6.app"},      {"Stratafold", "/Applications/Stratafold Zenit 6.app"},
    {"RX", "/Applications/iZotope RX 9 Audio Editor.app"}, {"RX", "/Applications/iZotope RX 8 Audio Editor.app"},
    {"RX", "/Applications/iZotope RX 7 Audio Editor.app"}, {"RX", "/Applications/iZotope RX 6 Audio Editor.app"},
};

bool IsAutoDetectionOn()
{
    const TApplication* application = TApplication::GetInstance();
    return !application || application->GetActiveSettings().value("AutoDetectExtApp", true).toBool();
}

} // namespace

TAutoSetting_WaveExternalEditor gWaveExternalEditor;

TAutoSetting_WaveExternalEditor::TAutoSetting_WaveExternalEditor() : TAutoSetting(200, "WaveExternalEditor") {}

TAutoSetting_WaveExternalEditor& TAutoSetting_WaveExternalEditor::Instance()
{
    return gWaveExternalEditor;
}

void TAutoSetting_WaveExternalEditor::ReadFromStream(TTaggedInputStream& stream)
{
    // Cleared first, so that a stream without the chunk leaves an empty list and not the previous
    // paths.
    entries.fill(TFileName());
    if (const auto chunk = stream.Chunk("externalEditors")) {
        for (int i = 0; i < kEditorCount; ++i)
            entries[i].obj_restoreState(stream, nullptr, "itm", i);
    }
    // Runs after the restore, since detection has to see which slots the stored entries take. The
    // known paths are .app bundles, which are folders on macOS, hence the path kind that admits
    // bundles.
    if (IsAutoDetectionOn())
        DetectKnownEditors(entries, [](const TFileName& path) { return TFile::Exists(path, EPathKind::FileOrBundle); });
}

void TAutoSetting_WaveExternalEditor::WriteToStream(TTaggedOutputStream& stream)
{
    // Empty slots are written too, so that index and slot agree with the loop in ReadFromStream.
    const auto chunk = stream.Chunk("externalEditors");
    for (int i = 0; i < kEditorCount; ++i)
        entries[i].obj_writeState(stream, nullptr, "itm", i);
}

void TAutoSetting_WaveExternalEditor::DetectKnownEditors(TEntries& entries,
                                                         const std::function<bool(const TFileName&)>& isInstalled)
{
    const auto isEmpty = [](const TFileName& entry) { return entry.IsEmpty(); };
    if (std::none_of(entries.begin(), entries.end(), isEmpty))
        return;

    int searchStart = 0;
    for (const TKnownEditor& editor : kKnownEditors) {
        const TFileName path(editor.path);
        if (!isInstalled(path))
            continue;
        const QString name = QString::fromLatin1(editor.name);
        const auto named = std::find_if(entries.begin() + searchStart, entries.end(), [&](const TFileName& entry) {
            return entry.ToQString().contains(name, Qt::CaseInsensitive);
        });
        if (named != entries.end()) {
            *named = path;
            searchStart = int(named - entries.begin()) + 1;
            continue;
        }
        const auto free = std::find_if(entries.begin(), entries.end(), isEmpty);
        if (free == entries.end())
            return;
        *free = path;
    }

    for (int i = 0; i < kEditorCount - 1; ++i) {
        if (entries[i].IsEmpty())
            continue;
        // The earlier of two equal entries stays and the later one is emptied: A, empty, A, B,
        // empty becomes A, empty, empty, B, empty, and the partition below turns that into A, B
        // and three empty slots.
        for (int j = i + 1; j < kEditorCount; ++j) {
            if (entries[j].obj_isEqual(entries[i], TFileName::kCompareText))
                entries[j] = TFileName();
        }
    }
    std::stable_partition(entries.begin(), entries.end(), [](const TFileName& entry) { return !entry.IsEmpty(); });
}
