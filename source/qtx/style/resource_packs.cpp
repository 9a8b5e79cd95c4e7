// The images, themes and factory files are not compiled in. The build packs them into .rcc files under
// share/sonarix/, which are mounted as ":/" as soon as there is an application object.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QResource>

#include <dlfcn.h>

namespace {

QDir PackFolder()
{
    Dl_info library{};
    dladdr(reinterpret_cast<void*>(&PackFolder), &library);
    const QDir libraryFolder = QFileInfo(QFile::decodeName(library.dli_fname)).absoluteDir();
    return libraryFolder.filePath("../../share/sonarix");
}

void MountResourcePacks()
{
    const QDir folder = PackFolder();
    const QFileInfoList packs = folder.entryInfoList({"*.rcc"}, QDir::Files);
    if (packs.isEmpty())
        qWarning() << "No resources found in" << folder.path();
    for (const QFileInfo& pack : packs) {
        if (!QResource::registerResource(pack.filePath()))
            qWarning() << "Can't load the resources of" << pack.filePath();
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(MountResourcePacks)
