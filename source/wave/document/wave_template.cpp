#include "wave/document/wave_template.h"

#include "audio/variables/contextual_variable_set.h"
#include "audio/variables/variables_and_snippets.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/logging/log.h"
#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_types.h"
#include "wave/document/wave.h"
#include "wave/document/wave_template_dialog.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr char kRootName[] = "WaveTemplate";

class TAutoSetting_WaveTemplateFactory final : public TAutoSetting {
public:
    TAutoSetting_WaveTemplateFactory() : TAutoSetting(200, "TWaveTemplateFactory", ESettingKind::Lifetime) {}

    std::unique_ptr<TWaveTemplateFactory> factory;

protected:
    void FreeInit() override
    {
        if (TDocManager::GetInstance() && !TDocManager::GetInstance()->GetFactory(kDocWaveTemplate))
            factory = std::make_unique<TWaveTemplateFactory>();
    }
    void FreeDeinit() override { factory.reset(); }
};

TAutoSetting_WaveTemplateFactory gWaveTemplateFactorySetting;

} // namespace

TWaveTemplate::TWaveTemplate(TDocFactory* factory) : TDocument(factory, nullptr, QString())
{
    pattern.sampleRate = 0;
}

bool TWaveTemplate::WriteFile(const TFileName& file) const
{
    const QString path = file.ToQString();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qCWarning(LogCategoryException).noquote() << "Can't create the folder of" << path;
        return true;
    }
    try {
        TTaggedOutputStream out(ETaggedEncoding::Binary, kRootName);
        {
            const auto chunk = out.Chunk("sta");
            out.WriteBool(useOutputFormat, "of");
            pattern.Write(out, "sp");
            outputFormat.ap_writeContents(out, 0, "af");
        }
        if (!out.saveAs(file))
            TException::Throw(QStringLiteral("write failed"));
    } catch (const TException&) {
        qCWarning(LogCategoryException).noquote() << "Can't stream to file" << path;
    }
    return true;
}

int TWaveTemplate::ReadFile(const TFileName& file)
{
    if (!QFileInfo(file.ToQString()).isFile())
        return kNoTemplate;
    {
        const TTaggedInputStream probe(ETaggedEncoding::Binary, file, EOnDamage::Invalidate);
        // A tagged file of another kind is no template; a file that is not tagged may be an audio file.
        if (!probe.IsValid())
            return kAudioFile;
        if (probe.RootName() != kRootName)
            return kNoTemplate;
    }
    try {
        TTaggedInputStream in(ETaggedEncoding::Binary, file);
        // Older files hold the settings in "cfg".
        const char* name = nullptr;
        for (const char* candidate : {"sta", "cfg"}) {
            if (const TReadScope probe = in.Chunk(candidate); probe && !name)
                name = candidate;
        }
        if (!name)
            return kNoTemplate;
        const TReadScope chunk = in.Chunk(name);
        useOutputFormat = in.ReadBool(useOutputFormat, "of");
        pattern.Read(in, "sp");
        outputFormat.ap_readContents(in, 0, "af");
        return kTemplate;
    } catch (const TException&) {
        qCWarning(LogCategoryException).noquote() << "Can't stream from file" << file.ToQString();
        return kNoTemplate;
    }
}

bool TWaveTemplate::doc_streamDataOut(QWidget*, QWidget*, const TFileName& fileName, const TSaveRequest&,
                                      bool& completed, const std::shared_ptr<TAbstractFileFormat>&, bool, bool)
{
    completed = true;
    return WriteFile(fileName);
}

TWaveTemplateFactory::TWaveTemplateFactory() : TDocFactory("WaveTemplate", kDocWaveTemplate, "zzz") {}

TRef<TDocument> TWaveTemplateFactory::NewDocument(QWidget*, const TSamplePattern*, bool, int)
{
    return TRef<TDocument>(new TWaveTemplate(this));
}

TWaveTemplateFactory* WaveTemplateFactory()
{
    const TDocManager* manager = TDocManager::GetInstance();
    return manager ? dynamic_cast<TWaveTemplateFactory*>(manager->GetFactory(kDocWaveTemplate)) : nullptr;
}

std::shared_ptr<TAbstractContextData> TWave::CreateNamingContext()
{
    const TVariablesAndSnippets* record = TVariablesAndSnippets::Global();
    if (!record)
        return {};
    return std::make_shared<TContextualVariableSet>(TContextualVariableSet::kTexts, *record, this, nullptr, TFileName(),
                                                    -1);
}

TRef<TDocument> TWave::CreateTemplateDocument(QWidget* parent, QString& name, bool* asTemplate)
{
    TWaveTemplateDialog dialog(parent, *this);
    if (dialog.Exec() != QDialog::Accepted)
        return {};
    name = dialog.TemplateName();
    TRef<TWaveTemplate> settings(new TWaveTemplate(WaveTemplateFactory()));
    settings->pattern = GetSamplePattern();
    settings->useOutputFormat = dialog.AttachesFormat();
    settings->outputFormat = dialog.Format();
    if (asTemplate)
        *asTemplate = true;
    return settings;
}
