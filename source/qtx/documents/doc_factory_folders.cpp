/*
 * Keeps the folders a document kind offers for opening and saving, and stores them with the kind's
 * other settings. GetOpenFolder answers from the remembered folder or, failing that, from the
 * initial one. The two update methods change the remembered folders as the flags allow, and one
 * side can follow the other. LoadSettings and SaveSettings pair their values by tag, so a tag
 * changed in one must be changed in the other.
 */
#include "base/files/file.h"
#include "base/logging/log.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/documents/doc_factory.h"

namespace {

const char* YesNo(bool value)
{
    return value ? "(YES)" : "(NO)";
}

bool SameFolders(const TFileNameList& a, const TFileNameList& b)
{
    // The comparison goes by position, so the same folders in another order count as different.
    // Equal counts also keep right.at(i) within range.
    if (a.Count() != b.Count())
        return false;
    const QVector<TFileName> left = a.ToVector();
    const QVector<TFileName> right = b.ToVector();
    for (int i = 0; i < left.size(); ++i)
        if (!(left.at(i) == right.at(i)))
            return false;
    return true;
}

/// The application's temporary folder, one level up: where a kind without a folder starts.
TFileName FallbackFolder()
{
    TFileName folder(ELocation::ProvidedFolder);
    folder.RemoveFileName();
    return folder;
}

void ReadPath(TTaggedInputStream& in, TFileName& path, const char* tag)
{
    path = TFileName(in.ReadWideString(path.c_str(), tag));
}

void WritePath(TTaggedOutputStream& out, const TFileName& path, const char* tag)
{
    out.WriteWideString(path, tag);
}

} // namespace

TFileName TDocFactory::GetOpenFolder() const
{
    // A remembered folder is returned without a look at the disk; only the initial folder is
    // checked below.
    if (!lastOpenFolder.IsEmpty())
        return lastOpenFolder;
    TFileName folder = initialOpenFolder;
    // Climbs at most three levels to a folder that exists. With D:\a\b\c as the initial folder and
    // only D:\a on the disk, two checks fail and the third finds D:\a. If that were missing too,
    // its parent would be returned unchecked.
    for (int step = 0; step < 3; ++step) {
        if (TFile::Exists(folder, EPathKind::Folder))
            break;
        folder.RemoveFileName();
    }
    return folder;
}

void TDocFactory::updateOpenPathHistory(const TFileName& folder)
{
    // Addresses are compared here, not paths: a caller may pass one of the two members itself,
    // which then needs no assignment. If folder is lastSaveFolder, lastOpenFolder can still take
    // its value while the second step is skipped.
    if (&folder != &lastOpenFolder && flags.keepLastOpenFolder)
        lastOpenFolder = folder;
    if (&folder != &lastSaveFolder && flags.changeSaveFolderWithOpen)
        lastSaveFolder = folder;
    // Logged after the assignments, so the second entry shows the new state.
    if (LogCategoryPaths().isInfoEnabled()) {
        qCInfo(LogCategoryPaths).noquote()
            << "updateOpenPathHistory" << m_kindName << folder.ToQString()
            << "KeepLastUsedOpenPath" + QString(YesNo(flags.keepLastOpenFolder))
            << "ChangeSavePathWithOpenPath" + QString(YesNo(flags.changeSaveFolderWithOpen));
        qCInfo(LogCategoryPaths).noquote()
            << "LastOpenPath" << lastOpenFolder.ToQString() << "LastSavePath" << lastSaveFolder.ToQString();
    }
}

void TDocFactory::updateSavePathHistory(const TFileName& folder, bool force)
{
    // force overrides only the flag for the save folder; the open folder still follows by its own
    // flag.
    if (&folder != &lastSaveFolder && (flags.keepLastSaveFolder || force))
        lastSaveFolder = folder;
    if (&folder != &lastOpenFolder && flags.changeOpenFolderWithSave)
        lastOpenFolder = folder;
    if (LogCategoryPaths().isInfoEnabled()) {
        qCInfo(LogCategoryPaths).noquote()
            << "updateSavePathHistory" << m_kindName << folder.ToQString()
            << "KeepLastUsedSavePath" + QString(YesNo(flags.keepLastSaveFolder))
            << "ChangeSavePathWithOpenPath" + QString(YesNo(flags.changeOpenFolderWithSave));
        qCInfo(LogCategoryPaths).noquote()
            << "LastOpenPath" << lastOpenFolder.ToQString() << "LastSavePath" << lastSaveFolder.ToQString();
    }
}

bool TDocFactory::LoadSettings(TTaggedInputStream& in, const char* chunkName, int index)
{
    bool found = false;
    {
        const TReadScope chunk = in.Chunk(chunkName, index);
        found = static_cast<bool>(chunk);
        // A kind with internalCreation reads nothing, yet the method still returns true if its
        // chunk is there.
        if (found && !flags.internalCreation) {
            auto readSide = [&in](TFileName& initial, TFileName& last, bool& keep, bool& change, bool& reset,
                                  bool& browser, const char* initialTag, const char* keepTag, const char* changeTag,
                                  const char* resetTag, const char* browserTag, const char* lastTag) {
                // Empty folders are filled before the reads, which take the present values in. An
                // empty last folder gets the initial one as it was before the stored path is read.
                // With reset on, last ends up as the initial folder just read, and its own stored
                // path is ignored.
                if (initial.IsEmpty())
                    initial = FallbackFolder();
                if (last.IsEmpty())
                    last = initial;
                ReadPath(in, initial, initialTag);
                keep = in.ReadBool(keep, keepTag);
                change = in.ReadBool(change, changeTag);
                reset = in.ReadBool(reset, resetTag);
                browser = in.ReadBool(browser, browserTag);
                if (reset)
                    last = initial;
                else
                    ReadPath(in, last, lastTag);
            };
            readSide(initialOpenFolder, lastOpenFolder, flags.keepLastOpenFolder, flags.changeOpenFolderWithSave,
                     flags.resetOpenFolder, flags.openFolderFollowsFileBrowser, "InitOpenPath7", "KeepLastOpen2",
                     "ChangeOpenWithSave2", "ResetOpen2", "UseOpenPathFileBrowser", "LastOpenPath7");
            readSide(initialSaveFolder, lastSaveFolder, flags.keepLastSaveFolder, flags.changeSaveFolderWithOpen,
                     flags.resetSaveFolder, flags.saveFolderFollowsFileBrowser, "InitSavePath7", "KeepLastSave2",
                     "ChangeSaveWithOpen2", "ResetSave2", "UseSavePathFileBrowser", "LastSavePath7");
            lastUsedOpenFilter = in.ReadString(lastUsedOpenFilter.constData(), "lastUsedOpenFilter").c_str();
            lastUsedSaveFilter = in.ReadString(lastUsedSaveFilter.constData(), "lastUsedSaveFilter").c_str();
            orientation = in.ReadInt32(orientation, "Orientation");
            favouriteFolders.ReadObjects(in, nullptr, "FavoritePaths2");
            defaultTemplateName = in.ReadQString({}, "DefTemplateName2");
        }
    }
    // Runs whether or not the chunk was found, so a kind without stored settings also gets the
    // default favourites.
    if (favouriteFolders.IsEmpty())
        favouriteFolders.Assign(defaultFavouriteFolders.ToVector());
    return found;
}

void TDocFactory::SaveSettings(TTaggedOutputStream& out, const char* chunkName, int index)
{
    // The chunk is opened before the check, so an internal kind still leaves one without values.
    const TChunkScope chunk(out, chunkName, index);
    if (flags.internalCreation)
        return;
    WritePath(out, lastOpenFolder, "LastOpenPath7");
    WritePath(out, lastSaveFolder, "LastSavePath7");
    WritePath(out, initialOpenFolder, "InitOpenPath7");
    WritePath(out, initialSaveFolder, "InitSavePath7");
    out.WriteBool(flags.keepLastOpenFolder, "KeepLastOpen2");
    out.WriteBool(flags.changeOpenFolderWithSave, "ChangeOpenWithSave2");
    out.WriteBool(flags.resetOpenFolder, "ResetOpen2");
    out.WriteBool(flags.openFolderFollowsFileBrowser, "UseOpenPathFileBrowser");
    out.WriteBool(flags.keepLastSaveFolder, "KeepLastSave2");
    out.WriteBool(flags.changeSaveFolderWithOpen, "ChangeSaveWithOpen2");
    out.WriteBool(flags.resetSaveFolder, "ResetSave2");
    out.WriteBool(flags.saveFolderFollowsFileBrowser, "UseSavePathFileBrowser");
    out.WriteString(TAString(lastUsedOpenFilter.constData()), "lastUsedOpenFilter");
    out.WriteString(TAString(lastUsedSaveFilter.constData()), "lastUsedSaveFilter");
    out.WriteInt32(orientation, "Orientation");
    // Favourites equal to the defaults are not written; LoadSettings fills an empty list from the
    // defaults.
    if (!SameFolders(favouriteFolders, defaultFavouriteFolders))
        favouriteFolders.WriteObjects(out, nullptr, "FavoritePaths2");
    out.WriteQString(defaultTemplateName, "DefTemplateName2");
}
