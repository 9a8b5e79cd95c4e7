/*
 * Lists, matches and saves the stored files of one kind of preset. Listing and matching both scan
 * a folder for the kind's extension; listing then drops the special files, while matching reads
 * candidates into blank presets and compares their values. Saving runs from SaveAs through
 * ap_askSaveFile to CheckValidPresetPath, so a file outside the preset folder is refused before
 * the question about replacing it and before ap_writeFile runs. A relative listing may come from a
 * cache, but matching reads the files each time.
 */
#include "qtx/presets/abstract_preset.h"

#include "base/file_names/file_name_list_cache.h"
#include "base/files/file.h"
#include "base/files/folder_scanner.h"
#include "base/logging/log.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/presets/preset_file_names.h"
#include "qtx/presets/save_preset_dialog.h"
#include "qtx/presets/save_preset_request.h"

namespace {

QVector<TFileName> CollectFiles(const TFileName& folder, const TAString& extension)
{
    TFileNameList files;
    TFolderScanner::CollectFiles(files, folder, true, "*." + TWString(extension));
    return files.ToVector();
}

// The first test goes by prefix and the others by the whole title, so a user's preset whose name
// merely begins with kDefaultPresetName is still listed.
bool IsSpecialFile(const TFileName& file)
{
    const TWString title = file.GetFileName(false);
    const auto is = [&title](const char* name) { return title.CompareText(name, false) == 0; };
    return title.StartsWith(kAnyLastPresetPrefix) || is(kTempPresetPrefix) || is(kDefaultPresetName) ||
           is(kFactoryDefaultName);
}

} // namespace

void TAbstractPreset::ListPresetFiles(TFileNameList& list, bool relative, bool useCache) const
{
    const TFileName folder = ap_presetFolder();
    // The cache has one list for each folder, and that one is relative.
    const bool cached = useCache && relative;
    if (cached && GetCachedFileNameList(folder, list))
        return;

    const TFileName lastUsed = GetLastPresetFile();
    QVector<TFileName> names;
    for (const TFileName& file : CollectFiles(folder, m_extension)) {
        if (!IsSpecialFile(file) && file != lastUsed)
            names << (relative ? folder.GetRelativePath(file) : file);
    }
    list.Assign(names);
    // The list is stored after filtering, so a later hit can be returned as it is.
    if (cached)
        PutCachedFileNameList(folder, list);
}

// Works on the filtered list, so a folder that holds nothing but special files counts as having no
// presets.
bool TAbstractPreset::HasPresetFiles() const
{
    TFileNameList list;
    ListPresetFiles(list);
    return !list.IsEmpty();
}

bool TAbstractPreset::MatchInFolder(const TFileName& folder, bool skipOwnFiles, TFileName* file, QString& title) const
{
    for (const TFileName& candidate : CollectFiles(folder, m_extension)) {
        if (skipOwnFiles && candidate.GetFileName().StartsWith(kOwnPresetPrefix))
            continue;
        // A new blank for each candidate keeps values of a rejected file from leaking into the
        // next comparison.
        const std::unique_ptr<TAbstractPreset> stored = CreateBlank();
        if (!stored->ap_readFile(candidate, true, kLoadWithoutAdopting, true) || stored->ap_compare(*this) != kSame)
            continue;
        // The first read served only the comparison. The match is read once more as a reference,
        // because ap_titleText() is asked for the name that belongs to this file.
        stored->ap_readFile(candidate, true, kLoadAsReference, true);
        title = stored->ap_titleText();
        if (file)
            *file = candidate;
        return true;
    }
    return false;
}

// The order decides which name wins: the preset folder, then the factory folder, then the default
// values, then ap_fallbackTitle(). `file` is set only for a stored match, so it stays empty when
// the values equal the defaults.
QString TAbstractPreset::FindMatchingPreset(TFileName* file) const
{
    if (file)
        file->Clear();

    QString title;
    const bool stored =
        MatchInFolder(ap_presetFolder(), true, file, title) || MatchInFolder(GetFactoryFolder(), false, file, title);
    if (!stored && ap_canBeDefault()) {
        int status = 0;
        const std::unique_ptr<TAbstractPreset> defaults = ap_createDefault(0, &status);
        if (defaults->ap_compare(*this) == kSame)
            title = status == 0 ? defaults->ap_defaultName() : tr("Default");
    }
    return title.isEmpty() ? ap_fallbackTitle() : title;
}

bool TAbstractPreset::SaveAs(QWidget* parent, TSavePresetRequest& request, const QString& proposedName)
{
    if (request.folder.IsEmpty())
        request.folder = ap_presetFolder();
    if (!TFile::CreateFolder(request.folder, false))
        return false;

    // The default's name is not proposed for a user's file; the name field starts empty instead.
    TWString name = proposedName == ap_defaultName() ? QString() : proposedName;
    name.Trim("* ");
    TFileName::MakeValidName(name, false, true, false);
    if (!ap_askSaveFile(parent, m_extension.c_str(), ap_presetFolder(), name, request))
        return false;

    if (request.askBeforeReplacing && TFile::Exists(request.chosenFile)) {
        const QString question = tr("\"%1\"\n\nThis file already exists. Do you want to replace it?");
        if (AskQuestion(question.arg(request.chosenFile.ToQString()), QMessageBox::Ok | QMessageBox::Cancel,
                        QMessageBox::Ok) != QMessageBox::Ok)
            return false;
    }
    // Reached only once the choice is confirmed, so a cancelled save leaves the remembered folder
    // alone. It is set before writing and therefore also changes when the write fails.
    request.folder = request.chosenFile.GetParent();
    return ap_writeFile(parent, request.chosenFile, false, true);
}

bool TAbstractPreset::ap_askSaveFile(QWidget* parent, const char* extension, const TFileName& presetFolder,
                                     const QString& proposedName, TSavePresetRequest& request)
{
    request.chosenFile = TSavePresetDialog::GetPresetFileName(parent, presetFolder, request, proposedName, extension);
    return CheckValidPresetPath(presetFolder, request.chosenFile);
}

bool TAbstractPreset::CheckValidPresetPath(const TFileName& presetFolder, const TFileName& chosenFile)
{
    // A cancelled dialog arrives here as an empty name and ends the save without a message.
    if (chosenFile.IsEmpty())
        return false;
    qCInfo(LogCategoryPaths) << "CheckValidPresetPath:" << presetFolder << chosenFile;
    TFile::CreateFolder(presetFolder, false);

    TFileName allowed = presetFolder;
    TFileName chosen = chosenFile.GetParent();
    // Both sides are normalized so that two spellings of one folder do not count as different
    // places.
    allowed.Normalize();
    chosen.Normalize();
    if (chosen.IsInside(allowed))
        return true;

    ShowErrorMessage(tr("You are not allowed to save the preset to this location. Please choose the following folder "
                        "or any subfolder.\n\n\"%1\"")
                         .arg(presetFolder.ToQString()) +
                     "\n\n" + chosenFile.ToQuotedQString());
    return false;
}

// Prefers the folder of the current file, then the fallback. Either must exist and lie inside the
// preset folder, since CheckValidPresetPath would refuse a file saved elsewhere.
TFileName TAbstractPreset::GetSaveFolder(const TFileName& fallback) const
{
    const TFileName presetFolder = ap_presetFolder();
    for (const TFileName& folder : {m_currentFile.GetParent(), fallback}) {
        if (TFile::IsFolder(folder) && folder.IsInside(presetFolder))
            return folder;
    }
    return presetFolder;
}
