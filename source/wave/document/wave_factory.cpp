/*
 * Describes the audio-file document kind to the document manager and makes its waves, views and
 * mementos. A settings object at file scope creates the factory at init, if a manager exists and
 * has no factory for the kind, and drops it at deinit; WaveFactory() looks it up through the
 * manager. Opening goes through OpenWaveFromAudioFile, and a new wave comes from a sample pattern,
 * the create dialog or a template file. A TException raised while reading an audio file is logged
 * and becomes a null document, so callers must check the result.
 */
#include "wave/document/wave_factory.h"

#include "wave/document/wave_memento.h"

#include "audio/files/registry/file_types.h"
#include "audio/values/sample_pattern.h"
#include "base/core/exception.h"
#include "base/file_names/file_type_filter.h"
#include "base/logging/log.h"
#include "base/settings/auto_setting.h"
#include "qtx/documents/dialogs/create_from_template_dialog.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_types.h"
#include "wave/document/opening/open_wave.h"
#include "wave/document/wave.h"
#include "wave/document/wave_template.h"
#include "wave/editor/wave_view.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The texts are looked up in the "QFile" translation context, so a new string passed here needs
// its entry under that context.
QString FileText(const char* text)
{
    return QCoreApplication::translate("QFile", text);
}

/// Every audio file type that can be read, built when first asked, once the format modules are registered.
TFileTypeFilterList BuildOpenFilters(int, int)
{
    // The joined patterns are used twice in the second entry, once as shown text and once as the
    // filter itself. With patterns of *.wav;*.mp3 that entry reads {audio}Audio Files
    // (*.wav;*.mp3)|*.wav;*.mp3| and the closing bar ends the list.
    const QString patterns = BuildExtensionPatterns(';').ToQString();
    const QString text = FileText("{wav}Wave (*.wav;*.bwf)|*.wav;*.bwf") + QLatin1Char('|') +
                         QStringLiteral("{audio}") + FileText("Audio Files") + QStringLiteral(" (") + patterns +
                         QStringLiteral(")|") + patterns + QLatin1Char('|');
    return TFileTypeFilterList(TWString(text), nullptr, nullptr, true);
}

// The factory lives from the loading of the settings, when the document manager exists, to their saving at quit.
class TAutoSetting_WaveFactory final : public TAutoSetting {
public:
    TAutoSetting_WaveFactory() : TAutoSetting(200, "WaveFactoryLifetime", ESettingKind::Lifetime) {}

    std::unique_ptr<TWaveFactory> factory;

protected:
    void FreeInit() override
    {
        // An existing factory of the kind is left in place, and then this setting owns none, so
        // its deinit releases nothing.
        if (TDocManager::GetInstance() && !TDocManager::GetInstance()->GetFactory(kDocWave))
            factory = std::make_unique<TWaveFactory>();
    }
    void FreeDeinit() override { factory.reset(); }
};

TAutoSetting_WaveFactory gWaveFactorySetting;

} // namespace

TWaveFactory::TWaveFactory() : TDocFactory("Wave", kDocWave, "100")
{
    // TODO(wave): the rest of the kind's description: the filters of each format, folders, icon, templates.
    iconName = "wave";
    displayName = FileText("Audio File");
    pluralDisplayName = FileText("Audio Files");
    recentFilesTitle = "Recent Audio Files";
    typeName = "Wave";
    displayOrder = 100;
    defaultExtension = "wav";
    templateExtension = "aft";
    openFilterBuilder = BuildOpenFilters;
    saveFilterText = FileText("{wav}Wave (*.wav;*.bwf)|*.wav;*.bwf") + QLatin1Char('|');
    // Saving offers every format that can be written.
    saveFilterBuilder = [](int, int, int) {
        TFileTypeFilterList filters;
        BuildSaveFilters(&filters);
        return filters;
    };
    allTypesLabel = FileText("All known file types");
    acceptedKinds.append("Wave");
    flags.multipleSelection = true;
    flags.checkableTabs = true;
    flags.flagE = true;
    flags.flagI = true;
    flags.flagM = true;
    flags.addToProject = true;
    flags.newFromTemplateFile = true;
}

TRef<TDocument> TWaveFactory::OpenDocument(QWidget* parent, const TFileName& file,
                                           const std::shared_ptr<TDocMemento>& memento, bool, int, bool forceNew, void*,
                                           bool*, bool lastFlag)
{
    // Restoring the memento is inside the try as well: a TException from it also gives a null
    // document, even though the file itself was opened. Other exception types pass through to the
    // caller.
    try {
        TRef<TWave> wave = OpenWaveFromAudioFile(parent, file, 0, forceNew, nullptr, lastFlag);
        if (wave && memento)
            wave->RestoreState(memento);
        return wave;
    } catch (const TException& exception) {
        qCWarning(LogCategoryException).noquote() << exception.message;
        return {};
    }
}

TRef<TDocument> TWaveFactory::NewDocument(QWidget* parent, const TSamplePattern* properties, bool offerTemplates, int)
{
    // The dialog creates a blank wave through this same call, without the offer.
    if (offerTemplates)
        return TCreateFromTemplateDialog::Run(parent, *this, false, nullptr, properties, false, 0, nullptr);
    // Without given properties the wave takes the default pattern; the empty title leaves it
    // unnamed.
    return TRef<TDocument>(new TWave(properties ? *properties : kDefaultSamplePattern, false, {}));
}

TRef<TDocument> TWaveFactory::NewFromTemplateFile(QWidget* parent, const TFileName& templateFile, int openMode, bool)
{
    const TRef<TWaveTemplate> settings(new TWaveTemplate(WaveTemplateFactory()));
    const int kind = settings->ReadFile(templateFile);
    if (kind == TWaveTemplate::kNoTemplate)
        return {};
    if (kind == TWaveTemplate::kAudioFile) {
        // A template that is an audio file lends its sample format, rate and channels.
        try {
            // The model is opened as new whatever the caller's open mode, and is released at the
            // end of this block once its pattern has been taken.
            const TRef<TWave> model = OpenWaveFromAudioFile(parent, templateFile, 0, true, nullptr, false);
            if (!model)
                return {};
            settings->pattern = model->GetSamplePattern();
            // An audio file used as a template gives only the pattern, so no save format is kept
            // on the new wave below.
            settings->useOutputFormat = false;
        } catch (const TException& exception) {
            qCWarning(LogCategoryException).noquote() << exception.message;
            return {};
        }
    }
    QString title;
    if (openMode == 2) {
        // Only the last suffix goes: Mix.v2.aft gives the title [Mix.v2]. A name with nothing
        // before its only dot, such as .aft, gives an empty base name and the title stays empty.
        const QString name = QFileInfo(templateFile.ToQString()).completeBaseName();
        if (!name.isEmpty())
            title = QStringLiteral("[%1]").arg(name);
    }
    TRef<TWave> wave(new TWave(settings->pattern, false, title));
    if (openMode == 2)
        wave->SetNameKeptUntitled(true);
    // The wave gets a format object of its own, built from the template's, because the template
    // settings go away when this method returns.
    if (settings->useOutputFormat)
        wave->KeepSaveFormat(std::make_shared<TAudioFileFormatConfig>(settings->outputFormat));
    return wave;
}

TDocView* TWaveFactory::CreateView(QObject* parent, TDocument* document)
{
    // Both casts give null for an object of another type, so CreateWaveView receives null rather
    // than a wrongly typed pointer.
    return CreateWaveView(qobject_cast<QWidget*>(parent), dynamic_cast<TWave*>(document));
}

std::shared_ptr<TDocMemento> TWaveFactory::CreateMemento()
{
    return std::make_shared<TWaveMemento>();
}

TDocFactory* WaveFactory()
{
    const TDocManager* manager = TDocManager::GetInstance();
    return manager ? manager->GetFactory(kDocWave) : nullptr;
}
