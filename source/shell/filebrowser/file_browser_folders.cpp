/*
 * Resolves which folder a file browser opens in and records the folder it has shown. Both
 * directions look up the document kind's factory and use its open or save folder if the matching
 * flag is set; the process-wide folder is the fallback on reading and is updated on recording. An
 * auto setting reads and writes that shared folder through the same reference that callers get.
 */
#include "shell/filebrowser/file_browser_folders.h"

#include "base/settings/auto_setting.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"

namespace {

// Actions up to 1 count as opening and from 2 on as saving, so action 2 reads and records the save
// folder.
constexpr int kLastOpeningAction = 1;

class TAutoSetting_FileBrowserMemento final : public TAutoSetting {
public:
    TAutoSetting_FileBrowserMemento() : TAutoSetting(200, "FileBrowserMemento") {}

protected:
    void ReadFromStream(TTaggedInputStream& stream) override
    {
        GlobalFileBrowserFolder() = TFileName(QString(stream.ReadWideString(u"", "globalPath").ToQString()));
    }
    void WriteToStream(TTaggedOutputStream& stream) override
    {
        stream.WriteWideString(TWString(GlobalFileBrowserFolder().ToQString()), "globalPath");
    }
};

TAutoSetting_FileBrowserMemento gFileBrowserMementoSetting;

} // namespace

TFileName& GlobalFileBrowserFolder()
{
    // Built on the first call, so it exists even if another file's static initialization asks for
    // it.
    static TFileName folder;
    return folder;
}

TDocFactory* FindFactoryOfType(uint32_t docType)
{
    TDocManager* manager = TDocManager::GetInstance();
    if (!manager || docType == 0)
        return nullptr;
    for (TDocFactory* factory : manager->GetFactories())
        if (uint32_t(factory->GetKindId()) == docType)
            return factory;
    return nullptr;
}

TFileName GetFileBrowserFolder(uint32_t docType, int fileAction)
{
    const TFileName global = GlobalFileBrowserFolder();
    TDocFactory* factory = FindFactoryOfType(docType);
    if (!factory)
        return global;
    if (fileAction > kLastOpeningAction) {
        if (!factory->flags.saveFolderFollowsFileBrowser)
            return global;
        return factory->lastSaveFolder.IsEmpty() ? factory->initialSaveFolder : factory->lastSaveFolder;
    }
    return factory->flags.openFolderFollowsFileBrowser ? factory->GetOpenFolder() : global;
}

void RememberFileBrowserFolder(uint32_t docType, const TFileName& folder, int fileAction)
{
    if (TDocFactory* factory = FindFactoryOfType(docType)) {
        if (fileAction > kLastOpeningAction) {
            if (factory->flags.saveFolderFollowsFileBrowser)
                factory->updateSavePathHistory(folder, true);
        } else if (factory->flags.openFolderFollowsFileBrowser) {
            factory->updateOpenPathHistory(folder);
        }
    }
    // The caller may pass the global folder itself by reference; it then holds the value already
    // and the self-assignment is skipped.
    if (&folder != &GlobalFileBrowserFolder())
        GlobalFileBrowserFolder() = folder;
}
