#include "wave/document/wave_template_dialog.h"

#include "audio/files/dialogs/audio_file_format_dialog.h"
#include "audio/files/settings/format_choice_list.h"
#include "audio/values/audio_texts.h"
#include "audio/variables/contextual_variable_set.h"
#include "audio/variables/variables_and_snippets.h"
#include "base/file_names/file_name.h"
#include "qtx/dialogs/form.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/presets/preset_box.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "wave/document/wave.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

/// The names of the templates of the wave kind that exist already.
QStringList ExistingTemplateNames(const TWave& wave)
{
    TDocFactory* factory = wave.GetFactory();
    if (!factory)
        return {};
    const QDir folder = QFileInfo(factory->GetTemplateFile(QStringLiteral("x")).ToQString()).absoluteDir();
    QStringList names;
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.aft")}, QDir::Files, QDir::Name))
        names << file.completeBaseName();
    return names;
}

} // namespace

void Ui::AudioFileTemplate::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "AudioFileTemplate", .title = tr("Audio File Template"), .size = {472, 282}, .sizeGrip = true},
          Column{
              CONTROL(frame).Holds(Grid{
                  {CONTROL(label_3).Text(tr("Create template based on audio properties of:")).At(0, 0).Span(2)},
                  {Space(16).At(1, 0).Span(1, 2), CONTROL(m_sourceFileName).Text("---").At(1, 1)},
                  {CONTROL(m_properties)
                       .Text("---")
                       .Policy(QSizePolicy::Expanding, QSizePolicy::Preferred)
                       .WhatsThis(tr("These audio properties will be inherited by files created "
                                     "with this template."))
                       .At(2, 1)}}.Named("gridLayout_2")
                                       .Margins(20)),
              Space(6),
              CONTROL(m_useDefFormat)
                  .Text(tr("Attach Audio File Format"))
                  .Set("checkable", true)
                  .Set("checked", false)
                  .WhatsThis(tr("If this is activated, then whenever you open the <b>Render</b> or <b>Save As</b> "
                                "dialogs, the undermentioned audio file configuration is proposed by default."))
                  .Holds(Grid{{CONTROL(m_presetBox)
                                   .Set("CanRestoreFactorySettings", false)
                                   .WhatsThis(tr("Here you can select an existing audio file configuration, or "
                                                 "create a new one.\n\nSee also <a href=\"preset_system.html\">Preset "
                                                 "System</a>"))
                                   .At(0, 0)}}
                             .Named("gridLayout")),
              Space(6),
              Row{CONTROL(label_2).Text(tr("Template Name")).TextAlign(Qt::AlignRight | Qt::AlignVCenter).Buddy(m_name),
                  CONTROL(m_name)}
                  .Named("horizontalLayout_3"),
              Stretch(),
              CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help),
          }
              .Named("verticalLayout"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Plain);
}

TWaveTemplateDialog::TWaveTemplateDialog(QWidget* parent, TWave& wave)
    : TDialog(parent, kStandardDialogFlags), m_wave(wave)
{
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    QMetaObject::invokeMethod(GetProxy(), "_AdjustHeight", Qt::QueuedConnection, Q_ARG(int, -1));
    if (const TVariablesAndSnippets* record = TVariablesAndSnippets::Global())
        m_contextData = std::make_shared<TContextualVariableSet>(TContextualVariableSet::kTexts, *record, &wave,
                                                                 nullptr, TFileName(), -1);
    if (QPushButton* ok = m_buttonBox->button(QDialogButtonBox::Ok))
        ok->setText(QCoreApplication::translate("QFile", "Save"));
    m_properties->setText(
        QStringLiteral("<b>%1</b>").arg(GetSamplePatternSummary(wave.GetSamplePattern()).toHtmlEscaped()));
    m_sourceFileName->setText(wave.GetDisplayName(0x01));
    if (const std::shared_ptr<TAudioFileFormatConfig>& saved = wave.SaveFormat())
        m_format = *saved;
    else
        m_format = TAudioFileFormatConfig(wave.Content().fileFormat);
    Ui::AudioFileTemplate::m_presetBox->SetPreset(this, &m_format, true);
    Ui::AudioFileTemplate::m_presetBox->AddMenuAction([this] { return EditFormat(*this); });
    Ui::AudioFileTemplate::m_presetBox->SetTitle(m_format.GetDisplayTitle(false, true));
    auto* completer = new QCompleter(ExistingTemplateNames(wave), m_name);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_name->setCompleter(completer);
    m_name->setFocus();
}

bool TWaveTemplateDialog::AttachesFormat() const
{
    return m_useDefFormat->isChecked();
}

bool TWaveTemplateDialog::EditFormat(TWaveTemplateDialog& dialog)
{
    const TSamplePattern pattern = dialog.m_wave.GetSamplePattern();
    if (!EditAudioFileFormat(&dialog, "saveAs", &dialog.m_format, &pattern, TSourceBits(), 0))
        return false;
    dialog.Ui::AudioFileTemplate::m_presetBox->SetTitle(dialog.m_format.GetDisplayTitle(false, true));
    return true;
}

void TWaveTemplateDialog::done(int result)
{
    if (result != QDialog::Accepted) {
        TDialog::done(result);
        return;
    }
    QString name = m_name->text();
    TFileName::MakeValidName(name, false, true, false);
    if (name.isEmpty()) {
        ShowWarningMessage(QCoreApplication::translate("QFile", "Please enter a valid name for the template."), {},
                           this);
        m_name->setFocus();
        return;
    }
    m_templateName = name;
    TDialog::done(result);
}
