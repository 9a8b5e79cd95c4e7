/*
 * Implements what document kinds share: matching files to kinds, building filter lists, locating
 * template files and caching icons. A factory registers with the document manager on construction,
 * and other factories find it there by the kind names in their acceptedKinds. The basic opening,
 * creating and importing operations return an empty reference here, so a concrete kind overrides
 * those it supports; NewNamedDocument and NewDocumentForFiles build on its NewDocument. File
 * matching by type rests on GetFilterList.
 */
#include "qtx/documents/doc_factory.h"

#include "base/file_names/file_type_filter.h"
#include "base/files/file.h"
#include "qtx/application/gui_application.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_memento.h"
#include "qtx/documents/document.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/tool/desktop/app_folders.h"

#include <QStandardPaths>
#include <QUrl>

namespace {

/// Raised at every change of the colour theme, so that the themed icons are made again.
int& ThemeGeneration()
{
    static int generation = 0;
    // The initialiser of a static local runs once, so the callback is registered at the first call
    // and not again. `generation` is static too, so the lambda reaches it without a capture.
    static const bool counting = [] {
        if (auto* application = TGuiApplication::GetInstance())
            application->AddThemeChangedCallback([] { ++generation; });
        return true;
    }();
    (void)counting;
    return generation;
}

void AddFolderOnce(TFileNameList& folders, const TFileName& folder)
{
    for (const TFileName& existing : folders)
        if (existing == folder)
            return;
    folders.Append(folder);
}

bool ExtensionIsListed(const QByteArrayList& extensions, const TAString& extension)
{
    // Compared without regard to ASCII case: a listed "png" accepts "PNG".
    for (const QByteArray& listed : extensions)
        if (qstricmp(listed.constData(), extension.c_str()) == 0)
            return true;
    return false;
}

} // namespace

TDocFactory::TDocFactory(const char* kindName, int kindId, const char* sortKey)
    : m_kindId(kindId), m_kindName(kindName), m_sortKey(sortKey ? sortKey : "zzz")
{
    untitledBaseName = QCoreApplication::translate("TApplication", "Untitled");
    // The initialiser list has already set id, name and sort key when the manager receives the
    // pointer; the folders below are not set yet.
    if (TDocManager* manager = TDocManager::GetInstance())
        manager->RegisterFactory(this);
    const TFileName documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    initialOpenFolder = documents;
    initialSaveFolder = documents;
    AddFolderOnce(defaultFavouriteFolders, TFileName("/Volumes"));
    AddFolderOnce(defaultFavouriteFolders, documents);
    AddFolderOnce(defaultFavouriteFolders,
                  TFileName(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)));
}

TDocFactory::~TDocFactory()
{
    // The manager may already be gone at this point; then there is nothing to unregister from.
    if (TDocManager* manager = TDocManager::GetInstance())
        manager->UnregisterFactory(this);
}

bool TDocFactory::CanOpen(const TFileName& file)
{
    TDocManager* manager = TDocManager::GetInstance();
    // This factory's own filter counts only when its own kind name is in acceptedKinds. Names
    // without a registered factory are passed over.
    for (const QByteArray& name : std::as_const(acceptedKinds)) {
        TDocFactory* factory = manager ? manager->GetFactory(name) : nullptr;
        if (factory && factory->MatchesFilter(file))
            return true;
    }
    return ExtensionIsListed(extraExtensions, file.GetExtensionA());
}

TRef<TDocument> TDocFactory::OpenDocument(QWidget*, const TFileName&, const std::shared_ptr<TDocMemento>&, bool, int,
                                          bool, void*, bool*, bool)
{
    return {};
}

TRef<TDocument> TDocFactory::NewFromTemplateFile(QWidget*, const TFileName&, int, bool)
{
    return {};
}

TRef<TDocument> TDocFactory::NewDocument(QWidget*, const TSamplePattern*, bool, int)
{
    return {};
}

TRef<TDocument> TDocFactory::NewNamedDocument(QWidget* parent, const TFileName& file)
{
    // An exception drops the new document's reference on its way out.
    TRef<TDocument> document = NewDocument(parent, nullptr, false, 0);
    // An empty reference from NewDocument is passed on unchanged.
    if (document) {
        TFileNameList names;
        names.Append(file);
        document->AssignFileNameList(names, false);
    }
    return document;
}

TRef<TDocument> TDocFactory::NewDocumentForFiles(QWidget* parent, const QVector<TFileName>& files)
{
    TRef<TDocument> document = NewDocument(parent, nullptr, false, 0);
    if (document)
        document->AssignFileNames(files, false);
    return document;
}

TFileName TDocFactory::GetTemplateFile(const QString& templateName)
{
    // Kind "Abc" with suffix "x" and no template name gives "Presets/Templates/Abc-x/Def" plus the
    // extension. A suffix "_x" brings its own separator and gives "Abc_x".
    QString relative = "Presets/Templates/" + QString::fromLatin1(m_kindName);
    if (TDocManager* manager = TDocManager::GetInstance()) {
        const QString suffix = manager->GetTemplateFolderSuffix().ToQString();
        if (!suffix.isEmpty()) {
            if (!suffix.startsWith('-') && !suffix.startsWith('_'))
                relative += '-';
            relative += suffix;
        }
    }
    relative += '/';
    relative += templateName.isEmpty() ? QStringLiteral("Def") : templateName;
    relative += '.';
    // A null or empty templateExtension falls back to defaultExtension.
    relative += templateExtension && *templateExtension ? QString::fromLatin1(templateExtension) : defaultExtension;
    return GetAppFolderFile(relative, kActiveSettingsFolder);
}

std::shared_ptr<TDocMemento> TDocFactory::CreateMemento()
{
    return std::make_shared<TDocMemento>();
}

bool TDocFactory::BeginOpening(int)
{
    return true;
}

void TDocFactory::EndOpening() {}

TDocView* TDocFactory::CreateView(QObject*, TDocument*)
{
    return nullptr;
}

int TDocFactory::GetImportKind(const TFileName&)
{
    return 0;
}

TRef<TDocument> TDocFactory::ImportDocument(QWidget*, const TFileName&, int)
{
    return {};
}

bool TDocFactory::CanOpenAll(const QList<QUrl>& urls)
{
    return CanOpenAll(TFileNameList(urls));
}

bool TDocFactory::CanOpenAll(const TFileNameList& files)
{
    TDocManager* manager = TDocManager::GetInstance();
    // Here a single kind must take all the files; a mix of kinds is left to the loop below.
    for (const QByteArray& name : std::as_const(acceptedKinds)) {
        TDocFactory* factory = manager ? manager->GetFactory(name) : nullptr;
        if (factory && factory->MatchesFilterAll(files))
            return true;
    }
    // The file-by-file test is reached only when extraExtensions has entries.
    if (files.IsEmpty() || extraExtensions.isEmpty())
        return false;
    // CanOpen is virtual, so an override may ignore extraExtensions; the second test accepts those
    // files all the same.
    for (const TFileName& file : files)
        if (!CanOpen(file) && !ExtensionIsListed(extraExtensions, file.GetExtensionA()))
            return false;
    return true;
}

bool TDocFactory::MatchesFilter(const TFileName& file)
{
    const TWString extension = file.GetExtension();
    // A file without an extension never matches, whatever the filter holds.
    return !extension.IsEmpty() && GetFilterList(1, 0).HasExtension(extension);
}

bool TDocFactory::MatchesFilterAll(const TFileNameList& files)
{
    // The loop would let an empty list pass, so it is refused first.
    if (files.IsEmpty())
        return false;
    for (const TFileName& file : files)
        if (!MatchesFilter(file))
            return false;
    return true;
}

bool TDocFactory::MatchesFilterAll(const QList<QUrl>& urls)
{
    return MatchesFilterAll(TFileNameList(urls));
}

QVector<TFileName> TDocFactory::FilterFiles(const QVector<TFileName>& files, bool existingOnly)
{
    // Built once for the whole list, where MatchesFilter would build it again for each file. The
    // existence test comes last, so the disk is asked only about files of a fitting type.
    const TFileTypeFilterList filters = GetFilterList(1, 0);
    QVector<TFileName> kept;
    for (const TFileName& file : files) {
        const TWString extension = file.GetExtension();
        if (!extension.IsEmpty() && filters.HasExtension(extension) && (!existingOnly || TFile::Exists(file)))
            kept.append(file);
    }
    return kept;
}

TFileTypeFilterList TDocFactory::GetFilterList(int mode, int flagsValue)
{
    TFileTypeFilterList list;
    // The text wins over the builder, and `mode` and `flagsValue` then have no effect.
    // GetSaveFilterList has the opposite order and tries its builder first.
    if (!openFilterText.isEmpty())
        list = TFileTypeFilterList(TWString(openFilterText), nullptr, nullptr, true);
    else if (openFilterBuilder)
        list = openFilterBuilder(mode, flagsValue);
    if (list.GetCount() == 0)
        list.ResetToAllFiles();
    return list;
}

TFileTypeFilterList TDocFactory::GetSaveFilterList(int a, int b, int c)
{
    TFileTypeFilterList list;
    if (saveFilterBuilder)
        list = saveFilterBuilder(a, b, c);
    else if (!saveFilterText.isEmpty())
        list = TFileTypeFilterList(TWString(saveFilterText), nullptr, nullptr, true);
    if (list.GetCount() == 0)
        list.ResetToAllFiles();
    return list;
}

QIcon TDocFactory::GetIcon(const QObject* requester)
{
    if (!QCoreApplication::instance())
        return {};
    // m_iconGeneration starts at -1 and the counter at 0, so the first call always enters the
    // branch below. Later a theme change raises the counter, and the next request drops this
    // factory's cached icons.
    const int generation = ThemeGeneration();
    if (generation != m_iconGeneration) {
        m_iconGeneration = generation;
        m_iconCache.clear();
    }
    // The hash compares its keys as pointers, not as text, so a key needs an address that stays
    // the same between calls. This static array has one, as do class names in generated
    // meta-objects. Requesters of one class share the icon made for the first of them.
    static const char kNoRequester[] = "TDocFactory";
    const char* key = requester ? requester->metaObject()->className() : kNoRequester;
    auto found = m_iconCache.find(key);
    if (found == m_iconCache.end())
        found = m_iconCache.insert(
            key, MakeThemeAwareDualColorIcon(icon, const_cast<QObject*>(requester), requester ? 1 : 2));
    return *found;
}

TFileName TDocFactory::GetDefaultTemplateFile()
{
    if (defaultTemplateName.isEmpty())
        return {};
    TFileName file = GetTemplateFile(defaultTemplateName);
    // The path is only composed from the name, so a missing file is turned into an empty name
    // here.
    return TFile::Exists(file) ? file : TFileName();
}
