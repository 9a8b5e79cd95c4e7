/*
 * Copies the templates of kFactoryTemplates from the program's resources into the settings folder
 * on the first start, and records their order on each start. SetupFactoryDocTemplates walks the
 * table once: the copying depends on a stored flag, the ranking does not. The ranks go into
 * m_factoryTemplateOrder, which TemplateItemTexts reads, so the setup has to run before ranks are
 * asked for. Moving a row within its kind changes the rank of its template.
 */
#include "app/factory_templates.h"

#include "app/sonarix_application.h"
#include "base/file_names/file_name.h"
#include "base/files/file.h"
#include "base/logging/log.h"
#include "base/logging/log_scope.h"
#include "qtx/documents/doc_types.h"
#include "qtx/tool/desktop/app_folders.h"

#include <QFile>
#include <QSettings>

namespace {

struct TFactoryTemplate {
    uint32_t kind;
    // Relative both to the template folder in the resources and to the one in the settings, so one
    // string gives source and destination.
    const char* path;
};

// In factory order. TODO(batch), TODO(montage): ship the batch processor and montage templates once those kinds
// read their files; the project templates wait for the project files (TODO(qtx)). Missing ones are passed over.
const TFactoryTemplate kFactoryTemplates[] = {
    {kDocBatch, "Batch/R128 Loudness Norm + 44.1k Out.batproc"},
    {kDocBatch, "Batch/Mp3 Convert.batproc"},
    {kDocBatch, "Batch/Full Multi Core Empty.batproc"},
    {kDocBatch, "Batch/One Core Empty.batproc"},
    {uint32_t(kDocProject), "Project/Standard.spr"},
    {uint32_t(kDocProject), "Project/Split Views.spr"},
    {uint32_t(kDocProject), "Project/Grouped by Type.spr"},
    {kDocWave, "Wave/Stereo 44.1k 32 bit float.aft"},
    {kDocWave, "Wave/Stereo 44.1k 16 bit.aft"},
    {kDocWave, "Wave/Mono 44.1k 16 bit.aft"},
    {kDocWave, "Wave/Stereo 96k 32 bit float.aft"},
    {kDocWave, "Wave/Stereo 96k 24 bit.aft"},
    {kDocAudioMontage, "AudioMontage/CD Standard.mon"},
    {kDocAudioMontage, "AudioMontage/2 Tracks 44.1k.mon"},
    {kDocAudioMontage, "AudioMontage/2 Tracks 96k.mon"},
    {kDocAudioMontage, "AudioMontage/Mid-Side Tracks 44.1k.mon"},
    {kDocAudioMontage, "AudioMontage/Surround 44.1k.mon"},
    {kDocAudioMontage, "AudioMontage/8 Channels 44.1k.mon"},
};

const char* const kKindPrefixes[] = {"Batch/", "Project/", "Wave/", "AudioMontage/"};

// Once this key is set, later starts copy nothing. A different key string would make existing
// installations copy again and replace their files of these names.
constexpr char kInstalledKey[] = "FactoryTemplates2";

// The name under which the start-up dialog knows the template: without the kind folder and the extension.
QString TemplateName(const QString& relativePath)
{
    QString name = relativePath;
    // The replacement covers every occurrence and not just a leading one, so a template's own name
    // must not contain one of the prefixes.
    for (const char* prefix : kKindPrefixes)
        name.replace(QLatin1String(prefix), QString());
    // The last dot counts because the names contain dots themselves: "Wave/Stereo 44.1k 16
    // bit.aft" gives "Stereo 44.1k 16 bit", while cutting at the first dot would leave "Stereo
    // 44".
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? name : name.left(dot);
}

} // namespace

void InstallFactoryTemplate(const TFileName& templatesFolder, const QString& relativePath)
{
    const TFileName destination(templatesFolder, TWString(relativePath));
    // QFile::copy neither creates folders nor overwrites a file, so this step and the removal have
    // to come before it.
    TFile::CreateFolder(destination.GetParent(), false);
    TFile::Remove(destination, false, true);
    QFile::copy(QStringLiteral(":/Presets/Templates/") + relativePath, destination.ToQString());
    // A resource is read-only, and so is its copy.
    QFile::setPermissions(destination.ToQString(),
                          QFile::permissions(destination.ToQString()) | QFile::WriteOwner | QFile::ReadOwner);
}

void TSonarixApplication::SetupFactoryDocTemplates()
{
    const TLogScope scope(LogCategoryStartup(), "TSonarixApplication::SetupFactoryDocTemplates()");
    QSettings& settings = GetActiveSettings();
    const bool installed = settings.value(kInstalledKey, false).toBool();
    if (!installed) {
        settings.setValue(kInstalledKey, true);
        settings.sync();
    }
    const TFileName folder = GetAppFolderFileLatin1("Presets/Templates/", kActiveSettingsFolder);
    // Each start records the order anew.
    m_factoryTemplateOrder.clear();
    for (const TFactoryTemplate& factoryTemplate : kFactoryTemplates) {
        const QString path = QString::fromLatin1(factoryTemplate.path);
        if (!installed)
            InstallFactoryTemplate(folder, path);
        const QString name = TemplateName(path);
        std::vector<std::pair<QString, int>>& names = m_factoryTemplateOrder[factoryTemplate.kind];
        // Ranks count from 0 within a kind: "Mono 44.1k 16 bit" is the third wave template and
        // gets 2, however many batch and project rows precede it.
        const int position = int(names.size());
        const auto same =
            std::find_if(names.begin(), names.end(), [&name](const auto& entry) { return entry.first == name; });
        if (same != names.end())
            same->second = position;
        else
            names.emplace_back(name, position);
    }
}

TTemplateItemTexts TSonarixApplication::TemplateItemTexts(int documentKind)
{
    TTemplateItemTexts texts;
    // The cast matches the unsigned key under which the setup stored the kind. Using find instead
    // of [] keeps a query for an unknown kind from adding an entry; its ranks stay at their
    // default.
    const auto found = m_factoryTemplateOrder.find(uint32_t(documentKind));
    if (found != m_factoryTemplateOrder.end())
        texts.ranks = found->second;
    return texts;
}
