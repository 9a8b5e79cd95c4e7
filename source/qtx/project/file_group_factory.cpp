/*
 * Makes file groups available as a kind of document and brings their files into the project. The
 * setting below owns the single factory and ties its life to the loading and saving of the
 * settings. Opening goes through OpenFileGroup, which hands a finished group to the project, while
 * the overrides that should answer a document give an empty reference.
 */
#include "qtx/project/file_group_factory.h"

#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/document.h"
#include "qtx/project/project.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace {

constexpr char kSettingName[] = "FactoryFileGroup";

std::unique_ptr<TFileGroupFactory> gFileGroupFactory;

// The factory is created even without a stream and then keeps the defaults of its constructor. On
// saving it is written first and destroyed afterwards, again whether or not there is a stream.
TAutoSetting gFileGroupFactorySetting(
    210, kSettingName,
    [](TTaggedInputStream* stream) {
        gFileGroupFactory = std::make_unique<TFileGroupFactory>();
        if (stream)
            gFileGroupFactory->LoadSettings(*stream, kSettingName);
    },
    [](TTaggedOutputStream* stream) {
        if (stream && gFileGroupFactory)
            gFileGroupFactory->SaveSettings(*stream, kSettingName);
        gFileGroupFactory.reset();
    });

QString Tr(const char* text)
{
    return QCoreApplication::translate("TFileGroup", text);
}

} // namespace

TFileGroupFactory::TFileGroupFactory() : TDocFactory("FileGroup", kDocFileGroup, "400")
{
    displayName = Tr("File Group");
    styledTitle = displayName;
    shortName = "file_group";
    pluralDisplayName = Tr("File Groups");
    openCommandKey = TAString("ActOpenSpecifiedFileGroup");
    recentFilesTitle = "Recent File Groups";
    typeName = Tr("File Group");
    defaultExtension = QStringLiteral("sfg");
    iconName = "file_group";
    displayOrder = 1900;
    // Opened with the documents from the file browser and Open, but never joins the project as a document.
    flags.flagD = true;
    // The display name replaces %1, so untranslated the first entry reads "{sfg}File Group
    // (*.sfg)|*.sfg". Old master projects appear in the open filter alone, because they can be
    // read but are not written.
    saveFilterText = QStringLiteral("{sfg}%1 (*.sfg)|*.sfg|{txt}Text Format (*.txt)|*.txt").arg(displayName);
    openFilterText = QStringLiteral("{sfg}%1 (*.sfg)|*.sfg|{mproj}Old Master Project Format|*.mproj").arg(displayName);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const TFileName folder(documents + '/' + QCoreApplication::applicationName() + '/' + Tr("File Groups"));
    // The test keeps the folder from being listed twice when the favourites already contain it.
    if (!defaultFavouriteFolders.ToVector().contains(folder))
        defaultFavouriteFolders.Append(folder);
    initialOpenFolder = folder;
    initialSaveFolder = folder;
}

TFileGroupFactory* TFileGroupFactory::GetInstance()
{
    return gFileGroupFactory.get();
}

// True means that the file's group is in the project, whether it was just read or was there
// before.
bool TFileGroupFactory::OpenFileGroup(const TFileName& file, bool quietly)
{
    TProject* project = TProject::GetInstance();
    if (!project)
        return false;
    // Untitled groups are passed over, as their empty names identify no file. An imported master
    // project is untitled too, so opening the same one twice gives two groups.
    for (const std::unique_ptr<TFileGroup>& group : project->FileGroups())
        if (!group->FileName().IsEmpty() && group->FileName() == file) {
            if (!quietly)
                project->ActivateFileGroup(group->Key());
            return true;
        }
    // The group is filled outside the project and handed over only after a successful read. On
    // failure it is simply discarded and the project remains as it was.
    auto group = std::make_unique<TFileGroup>(QUuid::createUuid());
    // An old master project becomes a new untitled group, to be saved as a group file of its own.
    const bool read = file.GetExtension().ToQString().compare(QLatin1String("mproj"), Qt::CaseInsensitive) == 0
                          ? ImportOldMasterProject(file, *group)
                          : group->ReadFromFile(file);
    if (!read)
        return false;
    project->AddFileGroup(std::move(group), !quietly);
    return true;
}

TRef<TDocument> TFileGroupFactory::OpenDocument(QWidget* parent, const TFileName& file,
                                                const std::shared_ptr<TDocMemento>& memento, bool openOption,
                                                int option, bool forceNew, void* kindOptions, bool* outFlag,
                                                bool lastFlag)
{
    Q_UNUSED(parent)
    Q_UNUSED(memento)
    Q_UNUSED(openOption)
    Q_UNUSED(option)
    Q_UNUSED(forceNew)
    Q_UNUSED(kindOptions)
    Q_UNUSED(lastFlag)
    if (outFlag)
        *outFlag = false;
    // The result is dropped: the caller gets the same empty reference for success and failure.
    OpenFileGroup(file, false);
    return {};
}

// Without a project nothing is created.
TRef<TDocument> TFileGroupFactory::NewDocument(QWidget* parent, const TSamplePattern* properties, bool flag, int option)
{
    Q_UNUSED(parent)
    Q_UNUSED(properties)
    Q_UNUSED(flag)
    Q_UNUSED(option)
    if (TProject* project = TProject::GetInstance())
        project->NewFileGroup(2, QUuid::createUuid());
    return {};
}

// Creates no group; the name is ignored.
TRef<TDocument> TFileGroupFactory::NewNamedDocument(QWidget* parent, const TFileName& file)
{
    Q_UNUSED(parent)
    Q_UNUSED(file)
    return {};
}
