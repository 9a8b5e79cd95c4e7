/*
 * Shows the MP3 settings in a dialog and copies them back when the user accepts. The constructor
 * loads the settings into the controls, _NewEncoder adapts the dialog to the chosen encoder and
 * refills the bit-rate list, and ReadControls carries the control values back into m_working. The
 * entries of that list mean different things for the two encoders, so m_probeEncoder records which
 * one the list was filled for. m_updating and m_busy keep half-filled controls from being read or
 * checked. UiToPreset makes the final read, and OnAccepted copies m_working to the caller and to
 * the settings remembered for the next dialog.
 */
#include "audio/formats/mp3/mp3_encoding_dialog.h"

#include "base/texts/frequency_texts.h"
#include "qtx/dialogs/form.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/html/html_text.h"
#include "qtx/tool/widgets/radio_group.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <cstring>

namespace {

// These values are stored in the settings and as item data of the encoder list. The code tests
// against kFraunhofer, so any other number is treated like kLame.
constexpr int32_t kLame = 1;
constexpr int32_t kFraunhofer = 0;
/// The part of the block that the dialog reads and writes; the last byte is padding.
constexpr size_t kSettingsBytes = 43;

// Texts set by the code below use this translation context, while those in setupUi use the context
// Mp3Encoding.
QString Translate(const char* text)
{
    return QCoreApplication::translate("TMp3EncodingDialog", text);
}

/// The warning colour of texts in dialogs.
const QColor kWarningColour(0xE0, 0x60, 0x20);

} // namespace

// Starts with the default settings and lasts until the process ends. The reference is writable:
// OnAccepted stores through it.
TMp3Settings& LastAcceptedMp3Settings()
{
    static TMp3Settings settings;
    return settings;
}

bool EditMp3EncodingSettings(QWidget* parent, const TSamplePattern& source, const TMp3Settings* settings,
                             TMp3Settings* output)
{
    // A copy, so that cancelling leaves both the caller's settings and the remembered ones as they
    // were.
    TMp3Settings working = settings ? *settings : LastAcceptedMp3Settings();
    // The dialog keeps the address of working and writes to it on acceptance, so it must not
    // outlive this function.
    const QPointer<TMp3EncodingDialog> dialog = new TMp3EncodingDialog(parent, source, &working);
    // The guarded pointer turns null if the dialog is destroyed while it runs, for instance
    // together with its parent. That counts as not accepted, and the delete below then does
    // nothing.
    const bool accepted = dialog->Exec() == QDialog::Accepted && dialog;
    delete dialog.data();
    if (accepted && output)
        std::memcpy(output, &working, kSettingsBytes);
    return accepted;
}

void Ui::Mp3Encoding::setupUi(QWidget* form)
{
    using namespace Form;
    // Only structure and texts are set here; the lists stay empty and the choices unset until the
    // constructor fills them. The two rate lists start disabled and each is tied to its own radio
    // button, so the list of the mode that is not chosen cannot be changed.
    Build(
        form, {.name = "Mp3Encoding", .title = tr("MP3 Encoding"), .size = {315, 386}, .sizeGrip = true},
        Grid{
            {CONTROL(m_tabs).Pages(
                {CONTROL(tab)
                     .Text(tr("Method"))
                     .Holds(Grid{
                         {Row{CONTROL(m_labEncoder)
                                  .Text(tr("Encoder"))
                                  .TextAlign(Qt::AlignRight | Qt::AlignVCenter)
                                  .Policy(QSizePolicy::Fixed, QSizePolicy::Preferred),
                              CONTROL(m_cboEncoder)}},
                         {CONTROL(m_version).Text(tr("version"))},
                         {CONTROL(m_format)
                              .Text(tr("Format"))
                              .WhatsThis(tr("The bit rate is related to the quantity of data used to encode the audio "
                                            "signal. The higher the value, the better the quality, but the larger the "
                                            "output file.\nIf you choose <b>Variable bit rate</b>, the rate will "
                                            "change with time, according to the complexity of the audio material."))
                              .Holds(Grid{
                                  {CONTROL(m_cbr).Text(tr("Constant Bit Rate"))},
                                  {CONTROL(m_cbrType).Disabled().Set("maxVisibleItems", 50).EnabledBy(m_cbr)},
                                  {CONTROL(m_vbr).Text(tr("Variable Bit Rate"))},
                                  {CONTROL(m_vbrType).Disabled().Set("maxVisibleItems", 50).EnabledBy(m_vbr)},
                              })},
                         {CONTROL(m_quality)
                              .Text(tr("Method"))
                              .WhatsThis(tr("Select the quality that you want to achieve. Note: The higher the "
                                            "quality, the more resources and time are required to analyze and "
                                            "compress the audio signal."))
                              .Holds(Column{CONTROL(m_qualityTop).Text(tr("Highest Quality (Slowest)")),
                                            CONTROL(m_qualityLow).Text(tr("Fastest"))})},
                         {CONTROL(m_extraInfo)
                              .Text(tr("Extra"))
                              .WhatsThis(tr("With the Fraunhofer encoder, the selected settings might lead to a "
                                            "sample rate conversion for the file. If this is the case and the sample "
                                            "rate is different from the input sample rate, a warning message is "
                                            "displayed."))},
                     }),
                 CONTROL(tab_2)
                     .Text(tr("Advanced"))
                     .Holds(Grid{
                         {CONTROL(m_vbrHeader)
                              .Text(tr("Add File Length and Playback Position Information to VBR Header"))
                              .WhatsThis(tr("Adds additional data to the VBR header that allows the playback device "
                                            "to estimate the length of the MP3 file and to jump to any time position "
                                            "inside the MP3 file. This option is available for the Fraunhofer "
                                            "encoder only."))},
                         {CONTROL(m_sizeCompensation)
                              .Text(tr("Embed Ancillary Data for Time and Delay Compensation"))
                              .WhatsThis(tr("Embeds ancillary data so that the decoded file will exactly match the "
                                            "duration of the original file. This option is available for the "
                                            "Fraunhofer encoder only."))},
                         {CONTROL(m_intCoding)
                              .Text(tr("Allow Intensity Stereo Coding"))
                              .WhatsThis(tr("Decrease bit rate by reorganizing the intensity information between the "
                                            "channels."))},
                         {CONTROL(m_original)
                              .Text(tr("Specify as Original Recording"))
                              .WhatsThis(tr("Optionally activate this if you are encoding music of your own making."))},
                         {CONTROL(m_private)
                              .Text(tr("Write Private Bit"))
                              .WhatsThis(tr("This is a custom flag, that is normally not used."))},
                         {CONTROL(m_copyright)
                              .Text(tr("Write Copyright Flag"))
                              .WhatsThis(tr("Activate this if the encoded music is copyright protected."))},
                         {CONTROL(m_checksum)
                              .Text(tr("Write Check-Sum"))
                              .WhatsThis(tr("Activating this allows other applications to check the integrity of the "
                                            "file."))},
                         {CONTROL(m_longFrames)
                              .Text(tr("Create Long Frames"))
                              .WhatsThis(tr("Save space by writing fewer headers in the file (not compatible with all "
                                            "decoders)."))},
                         {Spacer(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding)},
                     })})},
            {CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help)},
        });
}

TMp3EncodingDialog::TMp3EncodingDialog(QWidget* parent, const TSamplePattern& source, TMp3Settings* settings)
    : TDialog(parent, kStandardDialogFlags), m_working(*settings), m_settings(settings), m_source(source)
{
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    m_tabs->setCurrentIndex(0);
    m_probeEncoder = m_working.encoder;
    // From here until the end of the constructor ReadControls returns at once. Otherwise the still
    // empty controls would overwrite the settings that are being loaded.
    m_updating = true;

    // The numbers are the values that ReadControls gets back from the group: 1 for constant, 0 for
    // variable bit rate.
    TRadioGroupHelper::Create(m_format, m_working.constantBitRate ? 1 : 0)->AddButton(m_cbr, 1)->AddButton(m_vbr, 0);
    // The group has buttons only for 0 and 2, so a stored 1, for example, becomes 2, the highest
    // quality.
    if (m_working.method != 0 && m_working.method != 2)
        m_working.method = 2;
    TRadioGroupHelper::Create(m_quality, m_working.method)->AddButton(m_qualityTop, 2)->AddButton(m_qualityLow, 0);
    {
        // Both encoders are the linked LAME library.
        const QSignalBlocker blocker(m_cboEncoder);
        m_cboEncoder->addItem(QStringLiteral("Lame"), kLame);
        m_cboEncoder->addItem(QStringLiteral("Fraunhofer"), kFraunhofer);
        // A number that is not in the list leaves no entry selected; SelectedEncoder then falls
        // back to the stored value.
        m_cboEncoder->setCurrentIndex(m_cboEncoder->findData(m_working.encoder));
    }
    {
        const QSignalBlocker blocker(m_vbrType);
        m_vbrType->addItem(Translate("Highest Quality"), 100);
        m_vbrType->addItem(Translate("High Quality"), 80);
        m_vbrType->addItem(Translate("Medium Quality (Moderate Compression)"), 60);
        m_vbrType->addItem(Translate("Low Quality (Good Compression)"), 40);
        m_vbrType->addItem(Translate("Lowest Quality (Best Compression)"), 20);
        // Only the five listed values can be shown. A stored 50 matches none, leaves the list
        // without a selection and is read back as 100.
        m_vbrType->setCurrentIndex(m_vbrType->findData(m_working.vbrQuality));
    }
    m_vbrHeader->setChecked(m_working.vbrHeaderInfo);
    m_sizeCompensation->setChecked(m_working.sizeCompensation);
    m_intCoding->setChecked(m_working.intensityStereo);
    m_original->setChecked(m_working.original);
    m_private->setChecked(m_working.privateBit);
    m_copyright->setChecked(m_working.copyright);
    m_checksum->setChecked(m_working.checksum);
    // The box has the opposite sense of the field: it is checked when noLongFrames is 0.
    // ReadControls inverts it again.
    m_longFrames->setChecked(m_working.noLongFrames == 0);

    // Connected only after the controls have their values, so that loading them starts no slot.
    connect(m_intCoding, &QCheckBox::toggled, this, &TMp3EncodingDialog::_NewStereoMode);
    connect(m_cboEncoder, qOverload<int>(&QComboBox::currentIndexChanged), this, &TMp3EncodingDialog::_NewEncoder);
    for (QComboBox* box : {m_cbrType, m_vbrType})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, &TMp3EncodingDialog::_CheckSampleRate);
    // Switching from one radio button to another emits toggled for both, so the check can run
    // twice. Its comparison with the last checked settings saves the second encoder from being
    // opened if nothing differs.
    for (QRadioButton* button : {m_qualityTop, m_qualityLow, m_cbr, m_vbr})
        connect(button, &QRadioButton::toggled, this, &TMp3EncodingDialog::_CheckSampleRate);

    // No encoder has the number -1, so _NewEncoder sees a change and fills the bit-rate list for
    // the first time.
    m_probeEncoder = -1;
    _NewEncoder();
    m_updating = false;
}

int TMp3EncodingDialog::SelectedEncoder() const
{
    return m_cboEncoder->currentIndex() < 0 ? m_working.encoder : m_cboEncoder->currentData().toInt();
}

// Runs once from the constructor and then on each change of the encoder list. It brings everything
// that depends on the encoder into line: enabled boxes, bit rates and version text.
void TMp3EncodingDialog::_NewEncoder()
{
    // While this is above zero _CheckSampleRate does nothing, so no check sees the dialog between
    // two encoders.
    ++m_busy;
    // Must come before m_probeEncoder changes, because the bit-rate list still holds the old
    // encoder's entries. After a switch from LAME to encoder 0, entry data of 5 is a row index;
    // read by the new rule it would become a bit rate of 5.
    ReadControls(false);
    const int encoder = SelectedEncoder();
    const bool changed = encoder != m_probeEncoder;
    m_working.encoder = encoder;
    m_probeEncoder = encoder;

    const bool lame = encoder != kFraunhofer;
    // The first two boxes are usable only with encoder 0, the six below only with LAME. A disabled
    // box keeps its state and is still read by ReadControls.
    m_vbrHeader->setEnabled(!lame);
    m_sizeCompensation->setEnabled(!lame);
    for (QCheckBox* box : {m_intCoding, m_original, m_private, m_copyright, m_checksum, m_longFrames})
        box->setEnabled(lame);
    // FillBitRates lists only rows with this tag, so it has to be set first.
    if (lame)
        m_working.formatTag = 2;
    m_extraInfo->hide();
    if (changed || m_cbrType->count() == 0)
        FillBitRates();

    const QString version = Mp3EncoderVersion(m_working.encoder);
    m_version->setText(version.isEmpty() ? QString() : Translate("Version: %1").arg(version));
    // Deferred, because m_busy is still raised here and a direct call would return without
    // checking. By the time it runs, the constructor has also cleared m_updating.
    TSingleShotTimer::CallLater(this, "_CheckSampleRate", 0);
    --m_busy;
}

// Rebuilds the list from m_working and selects the entry that matches it best. The item data is an
// index into m_lameRows for LAME and a bit rate in bits per second for encoder 0; ReadControls has
// to decode it the same way.
void TMp3EncodingDialog::FillBitRates()
{
    // Clearing, adding and selecting all change the current index, and each change would otherwise
    // start a check on a half-built list.
    const QSignalBlocker blocker(m_cbrType);
    m_lameRows.clear();
    m_cbrType->clear();
    if (m_working.encoder != kFraunhofer) {
        const std::vector<TMp3FormatRow> list =
            Mp3FormatList(m_working.encoder, m_source.sampleRate, m_source.channels.count);
        int exact = -1, highest = -1;
        // The rows come with ascending bit rates, so walking backwards puts the highest ones at
        // the top.
        for (auto row = list.rbegin(); row != list.rend(); ++row) {
            if (row->formatTag != m_working.formatTag)
                continue;
            // Rows with another tag are skipped, so the index counts the kept rows and not the
            // position in the encoder's list.
            const int index = int(m_lameRows.size());
            m_lameRows.push_back(*row);
            const QString mode = row->channelMode == 1   ? Translate("Mono")
                                 : row->channelMode == 4 ? Translate("Dual Mono")
                                                         : Translate("Stereo") + (row->channelMode == 3 ? " LC" : "");
            m_cbrType->addItem(
                Translate("%1 kbps -- %2 Hz -- %3").arg(row->bitRate / 1000).arg(row->sampleRate).arg(mode), index);
            // Only rows with the stored sample rate and channel mode compete. If 200000 is stored
            // and they offer 320000 and 192000, there is no exact match and 320000 is chosen.
            if (row->sampleRate == m_working.sampleRate && row->channelMode == m_working.channelMode) {
                if (row->bitRate == m_working.bitRate)
                    exact = index;
                if (highest < 0 || row->bitRate > m_lameRows[size_t(highest)].bitRate)
                    highest = index;
            }
        }
        // With no row of that sample rate and channel mode the first entry is taken. An empty list
        // stays without a selection.
        m_cbrType->setCurrentIndex(exact >= 0 ? exact : highest >= 0 ? highest : 0);
    } else {
        for (const int kbps : {8, 16, 18, 20, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320})
            m_cbrType->addItem(QString::number(kbps) + " kbps", kbps * 1000);
        // A bit rate outside this fixed list, such as 144000 taken over from a LAME row, selects
        // nothing, and ReadControls then uses 128000.
        m_cbrType->setCurrentIndex(m_cbrType->findData(m_working.bitRate));
    }
}

// Updates the warning below the settings. For encoder 0 it tries the current settings on a real
// encoder.
void TMp3EncodingDialog::_CheckSampleRate()
{
    if (m_busy != 0)
        return;
    // LAME's bit-rate entries come from the encoder's own list, so no trial is made for them.
    if (SelectedEncoder() != kFraunhofer) {
        m_extraInfo->clear();
        m_extraInfo->hide();
        return;
    }
    ReadControls(false);
    // A trial opens and closes an encoder, so it is made only when the settings differ from those
    // tried last. The comparison stops before the padding byte, whose value has no meaning.
    if (!m_lastChecked || std::memcmp(m_lastChecked.get(), &m_working, kSettingsBytes) != 0) {
        if (!m_lastChecked)
            m_lastChecked = std::make_unique<TMp3Settings>();
        *m_lastChecked = m_working;
        m_extraInfo->clear();
        // The encoder keeps the source's sample rate; it warns only of settings that it cannot encode at all.
        if (!Mp3CanEncode(m_working, m_source.sampleRate, m_source.channels.count))
            m_extraInfo->setText(HtmlColoredText(Translate("Encoding is not possible"), kWarningColour));
    }
    // The label takes up room only while it has something to say.
    m_extraInfo->setVisible(!m_extraInfo->text().isEmpty());
}

// Copies the controls into m_working. withEncoder is true only for the final read; elsewhere
// _NewEncoder sets the encoder itself, after it has used the old one.
void TMp3EncodingDialog::ReadControls(bool withEncoder)
{
    if (m_updating)
        return;
    m_working.constantBitRate = TRadioGroupHelper::GetSelectedVariant(m_format).toInt() != 0;
    m_working.vbrHeaderInfo = m_vbrHeader->isChecked();
    m_working.sizeCompensation = m_sizeCompensation->isChecked();
    m_working.intensityStereo = m_intCoding->isChecked();
    m_working.checksum = m_checksum->isChecked();
    m_working.privateBit = m_private->isChecked();
    m_working.original = m_original->isChecked();
    m_working.copyright = m_copyright->isChecked();
    m_working.noLongFrames = !m_longFrames->isChecked();
    const QVariant item = m_cbrType->currentIndex() < 0 ? QVariant() : m_cbrType->currentData();
    // The encoder that the list was filled for decides how its data is read, not the one now
    // selected, since the two differ at the start of _NewEncoder.
    if (m_probeEncoder != kFraunhofer) {
        // Without a valid row the four values below keep what they had, so an empty list does not
        // erase the stored format.
        if (item.isValid() && item.toInt() >= 0 && size_t(item.toInt()) < m_lameRows.size()) {
            const TMp3FormatRow& row = m_lameRows[size_t(item.toInt())];
            m_working.bitRate = row.bitRate;
            m_working.sampleRate = row.sampleRate;
            m_working.formatTag = row.formatTag;
            m_working.channelMode = row.channelMode;
        }
    } else {
        // sampleRate and channelMode are left alone here, so going back to LAME can find the
        // earlier row again.
        m_working.bitRate = item.isValid() ? item.toInt() : 128000;
    }
    const QVariant quality = m_vbrType->currentIndex() < 0 ? QVariant() : m_vbrType->currentData();
    m_working.vbrQuality = quality.isValid() ? quality.toInt() : 100;
    if (withEncoder && m_cboEncoder->currentIndex() >= 0)
        m_working.encoder = m_cboEncoder->currentData().toInt();
    m_working.method = TRadioGroupHelper::GetSelectedVariant(m_quality).toInt();
    m_working.formatTag = 2;
}

// The last read before the settings are handed over, and the only one that takes the encoder from
// its list.
void TMp3EncodingDialog::UiToPreset()
{
    TDialog::UiToPreset();
    ReadControls(true);
}

// Copies m_working as it stands and does not read the controls, so UiToPreset must have run
// before. Both targets get the same bytes; the padding byte is left untouched.
void TMp3EncodingDialog::OnAccepted()
{
    std::memcpy(m_settings, &m_working, kSettingsBytes);
    std::memcpy(&LastAcceptedMp3Settings(), &m_working, kSettingsBytes);
}
