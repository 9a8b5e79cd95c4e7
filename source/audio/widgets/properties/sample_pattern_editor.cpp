/*
 * Lets the user edit a sample pattern in a form of four combo boxes and a preset box. setupUi
 * creates the widgets, and the constructor hands them to a model that fills them and writes
 * choices back into the pattern of its preset. The preset box works on that same preset, so a
 * loaded preset lands in the model's pattern and OnPresetLoaded then brings the boxes in line.
 * Edit wraps the whole life of the dialog and returns a copy of the pattern on acceptance.
 */
#include "audio/widgets/properties/sample_pattern_editor.h"

#include "qtx/dialogs/dialog_proxy.h"
#include "qtx/dialogs/form.h"
#include "qtx/presets/preset_box.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>

void Ui::SamplePatternDialog::setupUi(QWidget* form)
{
    using namespace Form;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    Build(form, {.name = "SamplePatternDialog", .title = tr("Audio Properties"), .size = {294, 187}},
          Grid{
              {Fields{
                  {CONTROL(m_labModel).Text(tr("Channel Configuration")).TextAlign(right),
                   CONTROL(m_mediaModelComboBox)
                       .MinSize(120)
                       .Set("sizeAdjustPolicy", QComboBox::AdjustToContentsOnFirstShow)
                       .WhatsThis(tr("List of the channel layout categories."))},
                  {CONTROL(m_labChannelLayout).Text(tr("Layout")).TextAlign(right),
                   CONTROL(m_channelLayoutComboBox)
                       .MinSize(120)
                       .Set("maxVisibleItems", 40)
                       .WhatsThis(tr("The way the audio channels are arranged."))},
                  {CONTROL(m_labSampleRate).Text(tr("Sample Rate")).TextAlign(right),
                   CONTROL(m_sampleRateComboBox)
                       .Set("maxVisibleItems", 30)
                       .WhatsThis(tr("The number of audio samples per second."))},
                  {CONTROL(m_labBits).Text(tr("Bit Depth")).TextAlign(right),
                   CONTROL(m_bitsComboBox).WhatsThis(tr("The accuracy of samples in the audio stream."))},
              }
                   .At(0, 0)
                   .Span(2)},
              {CONTROL(m_line).Set("frameShape", QFrame::HLine).Set("frameShadow", QFrame::Sunken).At(1, 0).Span(2)},
              {CONTROL(m_presetBox).Set("focusPolicy", Qt::StrongFocus).At(2, 0).Span(2)},
              {Stretch().At(3, 0),
               CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help).At(3, 1)},
          });
    TabOrder({m_channelLayoutComboBox, m_sampleRateComboBox, m_bitsComboBox, m_presetBox, m_buttonBox});
}

TSamplePatternEditor::TSamplePatternEditor(QWidget* parent, const TSamplePattern& pattern,
                                           TSamplePatternEditorCaps caps)
    : TDialog(parent, kStandardDialogFlags), m_model(caps)
{
    // The edited pattern is what the caller gives, not the last-used preset.
    m_loadLastPreset = false;
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    Ui::SamplePatternDialog::m_presetBox->SetPreset(this, &m_model.Preset(), true);

    // Runs after the model has written a choice into the pattern. While the dialog is
    // update-locked the boxes are being set by the program, so nothing is committed and the preset
    // is not reported as changed.
    m_model.onChanged = [this] {
        if (IsUpdateLocked() || !Ui::SamplePatternDialog::m_presetBox)
            return;
        CommitEditorData();
        GetProxy()->_ChangedPreset();
    };
    m_model.SetWidgets(m_mediaModelComboBox, m_channelLayoutComboBox, m_sampleRateComboBox, m_bitsComboBox, m_labModel,
                       m_labChannelLayout, m_labSampleRate, m_labBits);
    m_model.SetPresetBox(Ui::SamplePatternDialog::m_presetBox);
    {
        // setup works on the boxes and the preset box, so SetWidgets and SetPresetBox come first;
        // the lock makes onChanged return early while the boxes are filled.
        const TUpdateLock lock(this);
        m_model.setup(pattern, caps);
    }
    // The rows that the capabilities hide take no room in the fixed size.
    FixSize();
    if (caps.context == 1)
        setWindowTitle(QCoreApplication::translate("TSamplePatternEditor", "Audio Montage Properties"));
}

std::optional<TSamplePattern> TSamplePatternEditor::Edit(QWidget* parent, const TSamplePattern* pattern,
                                                         const TSamplePatternEditorCaps& caps)
{
    TSamplePatternEditor dialog(parent, pattern ? *pattern : kDefaultSamplePattern, caps);
    if (dialog.Exec() != QDialog::Accepted)
        return std::nullopt;
    // The pattern belongs to the dialog, so it is copied into the optional before the dialog is
    // destroyed.
    return dialog.EditedPattern();
}

void TSamplePatternEditor::PresetToUi()
{
    const TUpdateLock lock(this);
    m_model.updateUi();
}

// The loaded preset has replaced the whole pattern, so the parts that the caller fixed are put
// back from the pattern given to setup before the boxes are refreshed. With channelsEditable
// false, a stereo document stays stereo even if the preset holds another layout.
void TSamplePatternEditor::OnPresetLoaded(ETypePreset, FPresetLoadContexts)
{
    TSamplePattern& edited = m_model.Preset().pattern;
    const TSamplePattern& initial = m_model.InitialPattern();
    if (!m_model.Caps().depthEditable)
        edited.sampleFormat = initial.sampleFormat;
    if (!m_model.Caps().channelsEditable)
        edited.channels = initial.channels;
    PresetToUi();
}
