/*
 * Lets the user edit a raw-reading setting and hands it back when the dialog is accepted. The
 * constructor takes a copy of the caller's setting, builds the widgets, gives each radio button
 * the value it stands for, and then fills the widgets through PresetToUi. UiToPreset carries the
 * widgets' contents back into that same member, which Setting exposes. The button values are the
 * stored values themselves, so both directions work without a translation table.
 * ShowOpenSpecialAudioFileDialog wraps the whole life of the dialog, from creation to deletion.
 */
#include "audio/files/raw/special_audio_file_dialog.h"

#include "qtx/dialogs/form.h"
#include "qtx/presets/preset_box.h"
#include "qtx/tool/widgets/radio_group.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// The format buttons carry the values 0 to 9, from A-law to 64 bit float; a new format needs a
// button in that run as well as a higher count.
constexpr int kSampleFormats = 10;
// The formats from this value on take more than one byte per sample, so byte order matters to
// them.
constexpr int kFirstWideFormat = int(ERawSampleFormat::Int16);
// The spin boxes clamp to this: a setting that skips 2000000 bytes is shown as 1000000, and
// UiToPreset then stores the shown number.
constexpr int kLargestSkip = 1000000;

} // namespace

// The widget pointers are null until this has run, so nothing may touch a control earlier.
void Ui::SpecialFileFormat::setupUi(QWidget* form)
{
    using namespace Form;
    // The pointer is taken by reference, so that the button made here ends up in the form's
    // member.
    const auto radio = [](QRadioButton*& member, const char* name, const QString& text) {
        return Make(member, name).Text(text);
    };
    // The byte-order box lies inside the sample-format box, yet its two buttons have a different
    // parent from the ten format buttons. Choosing a byte order therefore does not uncheck the
    // format.
    Build(form,
          {.name = "SpecialFileFormat",
           .title = tr("Special File Format"),
           .size = {500, 431},
           .sizeGrip = true,
           .whatsThisButton = "topRight"},
          Grid{
              {CONTROL(label)
                   .Text(tr("<b>Parameters to Identify the File Contents</b>"))
                   .TextAlign(Qt::AlignCenter)
                   .Set("margin", 3)
                   .At(0, 0)
                   .Span(2)},
              {Space(6).At(1, 0)},
              {CONTROL(m_sampleFormat)
                   .Text(tr("Sample Format"))
                   .WhatsThis(tr("Specify the binary representation of the samples in the file."))
                   .Holds(Column{
                       radio(m_8bitAlaw, "m_8bitAlaw", tr("8 Bit (A-Law)")),
                       radio(m_8bitUlaw, "m_8bitUlaw", tr("8 Bit (u-Law)")),
                       radio(m_8bitSigned, "m_8bitSigned", tr("8 Bit (Signed)")),
                       radio(m_8bitUnsigned, "m_8bitUnsigned", tr("8 Bit (Unsigned)")),
                       radio(m_16bit, "m_16bit", tr("16 Bit")),
                       radio(m_20bit, "m_20bit", tr("20 Bit")),
                       radio(m_24bit, "m_24bit", tr("24 Bit")),
                       radio(m_32bit, "m_32bit", tr("32 Bit")),
                       radio(m_32bitFloat, "m_32bitFloat", tr("32 Bit Float")),
                       radio(m_64bitFloat, "m_64bitFloat", tr("64 Bit Float")),
                       CONTROL(m_byteOrder)
                           .Text(tr("Byte Order"))
                           .Set("flat", true)
                           .WhatsThis(tr("Specify the order in which bytes should be interpreted (for 16-bit "
                                         "samples or more)."))
                           .Holds(Column{
                               radio(m_littleEndian, "m_littleEndian", tr("Little Endian (Intel)")),
                               radio(m_bigEndian, "m_bigEndian", tr("Big Endian (Motorola)")),
                           }),
                   })
                   .At(2, 0)
                   .Span(1, 6),
               CONTROL(m_channels)
                   .Text(tr("Channels"))
                   .WhatsThis(tr("Specify the number of audio channels found in the file."))
                   .Holds(Row{radio(m_mono, "m_mono", tr("Mono")), radio(m_stereo, "m_stereo", tr("Stereo"))})
                   .At(2, 1)},
              {Stretch().At(3, 1)},
              {CONTROL(m_2003)
                   .Text(tr("Data to Ignore (Number of Bytes)"))
                   .Holds(Fields{
                       {CONTROL(m_2004).Text(tr("File Start (Header)")),
                        CONTROL(m_headerSize)
                            .Range(0, kLargestSkip)
                            .WhatsThis(tr("Specify how many bytes $APP_NAME$ should ignore at the start of the Audio "
                                          "File (e.g. size of header)."))},
                       {CONTROL(m_2005).Text(tr("File End")),
                        CONTROL(m_tailSize)
                            .Range(0, kLargestSkip)
                            .WhatsThis(tr("Specify how many bytes $APP_NAME$ should ignore at the end of the Audio "
                                          "File (e.g. non audio data)."))},
                   })
                   .At(4, 1)},
              {Stretch().At(5, 1)},
              {Fields{
                  {CONTROL(m_2000).Text(tr("Sample Rate")),
                   CONTROL(m_sampleRate)
                       .Range(1200, 384000)
                       .Set("suffix", QStringLiteral(" Hz"))
                       .WhatsThis(tr("Specify the sample rate of the Audio File."))},
                  {CONTROL(m_2006).Text(tr("File Extension")),
                   CONTROL(m_fileExtension)
                       .WhatsThis(tr("Specify the default file name extension for the file you want to open."))},
              }
                   .At(6, 1)},
              {Stretch().At(7, 1)},
              {CONTROL(m_presetBox).Set("CanRestoreFactorySettings", false).At(8, 0),
               CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help).At(8, 1)},
          });
    TabOrder({m_buttonBox, m_8bitAlaw, m_8bitUlaw, m_8bitSigned, m_8bitUnsigned, m_16bit, m_20bit, m_24bit, m_32bit,
              m_32bitFloat, m_64bitFloat, m_littleEndian, m_bigEndian, m_mono, m_stereo, m_headerSize, m_tailSize,
              m_sampleRate, m_fileExtension});
}

TOpenSpecialAudioFileDialog::TOpenSpecialAudioFileDialog(QWidget* parent, const TSpecialAudioFileConfig* callerSetting)
    : TDialog(parent, kStandardDialogFlags), m_callerSetting(callerSetting)
{
    // The dialog edits its own copy, so the caller's setting stays as it was even when the user
    // changes every field.
    if (callerSetting)
        m_setting = *callerSetting;
    // A dialog opened for a setting shows that one; otherwise it starts from the last used.
    m_loadLastPreset = !callerSetting;
    m_lastPresetPolicy = ELastPresetPolicy::Always;

    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    Ui::SpecialFileFormat::m_presetBox->SetPreset(this, &m_setting, true);

    // Each button's number is its ERawSampleFormat value, which lets UiToPreset cast the selected
    // number straight back.
    TRadioGroupHelper* formats = TRadioGroupHelper::Create(m_sampleFormat, kFirstWideFormat);
    for (int value = 0; value < kSampleFormats; ++value)
        formats->AddButton(SampleFormatButtons()[value], value);
    // Byte order uses 1 and 0 to match the littleEndian flag, and the channel buttons carry the
    // channel count itself.
    TRadioGroupHelper::Create(m_byteOrder, 1)->AddButton(m_littleEndian, 1)->AddButton(m_bigEndian, 0);
    TRadioGroupHelper::Create(m_channels, 1)->AddButton(m_mono, 1)->AddButton(m_stereo, 2);

    for (int value = 0; value < kSampleFormats; ++value)
        connect(SampleFormatButtons()[value], &QRadioButton::toggled, this, [this](bool checked) {
            // The button that loses the choice reports first, while none is checked.
            if (checked)
                _NewSampleFormat();
        });
    // An input added to the form belongs in this list and in the tab order, and needs a line in
    // both PresetToUi and UiToPreset.
    TrackChanges({m_8bitAlaw, m_8bitUlaw, m_8bitSigned, m_8bitUnsigned, m_16bit, m_20bit, m_24bit, m_32bit,
                  m_32bitFloat, m_64bitFloat, m_littleEndian, m_bigEndian, m_mono, m_stereo, m_headerSize, m_tailSize,
                  m_sampleRate, m_fileExtension});
    // Comes last because it selects buttons by the values that the groups above have just given
    // them.
    PresetToUi();
}

void TOpenSpecialAudioFileDialog::PresetToUi()
{
    // Held until the function returns, so it spans all the setters and the byte-order update.
    const TUpdateLock lock(this);
    // The spin box accepts 1200 to 384000, so a rate of 0 in the setting appears as 1200.
    m_sampleRate->setValue(m_setting.samples.sampleRate);
    m_headerSize->setValue(m_setting.headerSize);
    m_tailSize->setValue(m_setting.tailSize);
    // A value that no button has leaves the previous choice.
    TRadioGroupHelper::SetSelectedVariant(m_channels, m_setting.samples.channels);
    TRadioGroupHelper::SetSelectedVariant(m_byteOrder, m_setting.samples.littleEndian ? 1 : 0);
    TRadioGroupHelper::SetSelectedVariant(m_sampleFormat, int(m_setting.samples.sampleFormat));
    m_fileExtension->setText(QString::fromUtf8(m_setting.extension.c_str()));
    // Called directly because a button that is already checked emits no toggled signal, and the
    // byte-order box would then keep a state that was never worked out for this setting.
    _NewSampleFormat();
}

// Takes over every field but the usage, which has no widget here and so keeps the value that the
// setting came with.
void TOpenSpecialAudioFileDialog::UiToPreset()
{
    TDialog::UiToPreset();
    m_setting.samples.sampleRate = m_sampleRate->value();
    m_setting.headerSize = m_headerSize->value();
    m_setting.tailSize = m_tailSize->value();
    // Only 1 or 2 can come from the buttons. A setting with 6 channels matches neither, so the
    // count of whichever button is checked replaces it.
    m_setting.samples.channels = TRadioGroupHelper::GetSelectedVariant(m_channels).toInt();
    m_setting.samples.littleEndian = TRadioGroupHelper::GetSelectedVariant(m_byteOrder).toInt() != 0;
    m_setting.samples.sampleFormat = ERawSampleFormat(TRadioGroupHelper::GetSelectedVariant(m_sampleFormat).toInt());
    m_setting.extension = TAString(m_fileExtension->text().toUtf8().constData());
}

void TOpenSpecialAudioFileDialog::_NewSampleFormat()
{
    const int format = TRadioGroupHelper::GetSelectedVariant(m_sampleFormat).toInt();
    // Disabling the box disables both buttons in it but leaves the checked one checked, so
    // UiToPreset still reads a byte order for 8-bit formats. Value 3, 8 bit unsigned, turns the
    // box off; value 4, 16 bit, turns it on.
    m_byteOrder->setEnabled(format >= kFirstWideFormat && format < kSampleFormats);
}

bool ShowOpenSpecialAudioFileDialog(QWidget* parent, const TSpecialAudioFileConfig* callerSetting,
                                    TSpecialAudioFileConfig& result)
{
    // The dialog lives on the heap: when its parent window goes away while it is open, as at a quit that another
    // instance asks for, the parent deletes it, which it cannot do with an object on this stack.
    const QPointer<TOpenSpecialAudioFileDialog> dialog = new TOpenSpecialAudioFileDialog(parent, callerSetting);
    // The pointer is tested after Exec, since the dialog may be destroyed while its event loop
    // runs. QPointer is null then, and the call counts as cancelled.
    const bool accepted = dialog->Exec() == QDialog::Accepted && dialog;
    if (accepted)
        result = dialog->Setting();
    // The setting has been copied out by now, as Setting refers into the dialog. Deleting null
    // does nothing if the parent has already deleted it.
    delete dialog.data();
    return accepted;
}
