/*
 * Compiles preset files into a Qt resource at run time and registers it for as long as the object
 * lives, so that the presets appear as built in.
 */
#include "qtx/presets/preset_fixture.h"

#include "support/environment.h"

#include <QLibraryInfo>
#include <QProcess>
#include <QResource>

TFactoryPresets::TFactoryPresets(const QMap<QString, int>& levelsByName)
{
    const TScratchFolder scratch;
    QString list = "<RCC><qresource prefix='/Presets/Test Levels'>";
    for (const QString& name : levelsByName.keys()) {
        TLevelConfig(levelsByName[name]).ap_writeFile(nullptr, scratch.Path(name), false, false);
        list += "<file>" + name + "</file>";
    }
    const QString listFile = scratch.Write("list.qrc", (list + "</qresource></RCC>").toUtf8());
    const QString compiler = QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/rcc";
    EXPECT_EQ(QProcess::execute(compiler, {"--binary", listFile, "-o", scratch.Path("out.rcc")}), 0);
    m_resources = scratch.Read("out.rcc");
    // Qt reads registered data in place, so m_resources must keep these bytes unchanged until the
    // destructor passes the same pointer to unregisterResource.
    QResource::registerResource(reinterpret_cast<const uchar*>(m_resources.constData()));
    InvalidateCachedFileNameList(TLevelConfig().GetFactoryFolder());
}

TFactoryPresets::~TFactoryPresets()
{
    QResource::unregisterResource(reinterpret_cast<const uchar*>(m_resources.constData()));
}
