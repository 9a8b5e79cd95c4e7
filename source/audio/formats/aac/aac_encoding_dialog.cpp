/*
 * Builds the AAC settings form and turns the user's choices back into a TAacSettings block. The
 * constructor lays out the form, drops the container choice, selects the given type and mode and
 * then runs _Type, which refills both bit rate lists through _ResetBitRate. The lists are always
 * preselected from `settings`, and that block stays as given until UiToPreset writes the widget
 * values into it.
 */
#include "audio/formats/aac/aac_encoding_dialog.h"

#include "qtx/dialogs/form.h"
#include "qtx/tool/widgets/radio_group.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// Looks texts up under the dialog's own context, whereas the tr calls in setupUi use the context
// AacEncoding. A text moved between the two needs its translation under the other context.
QString Translate(const char* text)
{
    return QCoreApplication::translate("TAacEncodingDialog", text);
}

} // namespace

// Must run before anything else touches the widget members, which are null until then. Constant
// starts checked, so the list for the variable rate starts disabled; the constructor and _Type
// afterwards apply the state that the settings ask for.
void Ui::AacEncoding::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "AacEncoding", .title = tr("AAC Encoding"), .size = {293, 411}, .sizeGrip = true},
          Grid{
              {CONTROL(m_containerFrame)
                   .Text(tr("Container"))
                   .WhatsThis(tr("AAC is a compression format that can be stored in different kinds of files "
                                 "(\"Containers\"). Select the format that suits your needs."))
                   .Holds(Grid{{CONTROL(m_container).Set("maxVisibleItems", 50)}}.Named("gridLayout_4"))},
              {CONTROL(m_typeGroupBox)
                   .Text(tr("Audio Compression Method"))
                   .Holds(Grid{{CONTROL(m_type)
                                    .Set("maxVisibleItems", 50)
                                    .WhatsThis(tr("Several AAC sub-formats are available. For details, refer to the "
                                                  "Operation Manual."))}}
                              .Named("gridLayout_3"))},
              {CONTROL(m_bitRate)
                   .Text(tr("Bit Rate"))
                   .WhatsThis(tr("The bit rate is related to the quantity of data that is used to encode the audio "
                                 "signal. The higher the value, the better the quality, but the larger the output "
                                 "file.") +
                              "<br>" +
                              tr("If you choose <b>Variable Bit Rate</b>, the rate will change over time, according "
                                 "to the complexity of the audio material."))
                   .Holds(Grid{
                       {CONTROL(m_cbr).Text(tr("Constant (CBR)")).Checked()},
                       {CONTROL(m_cbrType).Set("maxVisibleItems", 50).EnabledBy(m_cbr)},
                       {CONTROL(m_vbr).Text(tr("Variable (VBR)"))},
                       {CONTROL(m_vbrType).Set("maxVisibleItems", 50).Disabled().EnabledBy(m_vbr)},
                   }
                              .Named("gridLayout_2"))},
              {CONTROL(m_qualityGroup)
                   .Text(tr("Quality"))
                   .WhatsThis(tr("Select the quality that you want to achieve. Note: The higher the quality, the more "
                                 "resources and time are required to analyze and compress the audio signal."))
                   .Holds(Grid{{CONTROL(m_quality).Set("maxVisibleItems", 50)}}.Named("gridLayout"))},
              {CONTROL(m_message).Text(tr("Message")).MinSize(0, 32).WordWrap()},
              {Stretch()},
              {CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help)},
          }
              .Named("gridLayout_5"));
    Form::TabOrder({m_cbr, m_cbrType, m_vbr, m_vbrType, m_buttonBox});
}

TAacEncodingDialog::TAacEncodingDialog(QWidget* parent, const TSamplePattern& pattern, const TAacSettings& given)
    : TDialog(parent, kStandardDialogFlags), settings(given), m_pattern(pattern)
{
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    // Only MP4 files are written; the read-back always stores that container.
    delete m_containerFrame;
    // The container list sits inside the deleted frame and goes with it, so both pointers are
    // cleared and must not be used after this point.
    m_containerFrame = nullptr;
    m_container = nullptr;
    {
        const QSignalBlocker blocker(m_type);
        // The encoder writes the low-complexity type only; the high-efficiency types are not offered.
        m_type->addItem(Translate("LC (iTunes Standard)"), int(AacLowComplexity));
        // A stored type that is not in the list, such as 2, gives index -1 and leaves nothing
        // selected. CurrentType then answers 0, so the dialog treats the block as low complexity.
        m_type->setCurrentIndex(m_type->findData(settings.type));
    }
    // The button values 0 and 1 equal ConstantBitRate and VariableBitRate, which lets _Type and
    // UiToPreset use the selected variant directly as the mode.
    TRadioGroupHelper::Create(m_bitRate, settings.bitRateMode)->AddButton(m_cbr, 0)->AddButton(m_vbr, 1);
    connect(m_type, qOverload<int>(&QComboBox::currentIndexChanged), this, &TAacEncodingDialog::_Type);
    connect(m_cbr, &QRadioButton::clicked, this, &TAacEncodingDialog::_ResetBitRate);
    connect(m_vbr, &QRadioButton::clicked, this, &TAacEncodingDialog::_ResetBitRate);
    // The type was selected before its signal was connected, so the lists have to be filled by
    // this direct call.
    _Type();
}

int TAacEncodingDialog::CurrentType() const
{
    return m_type->currentIndex() < 0 ? 0 : m_type->currentData().toInt();
}

// Refills the constant rates for the current type, sample rate and channel count. An entry shows
// kilobits but carries bits per second: 128000 reads "128 kbps". The selection comes from
// `settings`, not from the entry picked before the refill.
void TAacEncodingDialog::_ResetBitRate()
{
    const QVector<int> rates =
        PossibleBitRates(EAacType(CurrentType()), m_pattern.sampleRate, m_pattern.channels.count);
    m_cbrType->clear();
    for (int rate : rates)
        m_cbrType->addItem(QStringLiteral("%1 kbps").arg(rate / 1000), rate);
    if (!rates.isEmpty()) {
        const int index = m_cbrType->findData(settings.bitRate);
        // A stored rate that is not offered falls back to the last entry of the list.
        m_cbrType->setCurrentIndex(index >= 0 ? index : m_cbrType->count() - 1);
    }
}

// Brings all controls in line with the selected type. The constant rates are refilled first
// because they depend on the type too.
void TAacEncodingDialog::_Type()
{
    m_message->clear();
    _ResetBitRate();
    const int type = CurrentType();
    m_qualityGroup->hide();
    const int mode = TRadioGroupHelper::GetSelectedVariant(m_bitRate).toInt();
    const QSignalBlocker blocker(m_type);
    m_vbrType->clear();
    if (type != AacLowComplexity) {
        // The single entry carries 0, but UiToPreset takes the quality for the low-complexity type
        // only, so the stored vbrQuality survives.
        m_vbrType->addItem(Translate("Automatic"), 0);
        m_vbrType->setCurrentIndex(0);
        m_cbr->setEnabled(false);
        m_cbrType->setEnabled(false);
        m_vbr->setChecked(true);
        m_vbr->setEnabled(true);
        m_vbrType->setEnabled(false);
        return;
    }
    m_vbrType->setEnabled(true);
    m_vbrType->addItem(Translate("Lowest Bit Rate"), 0);
    m_vbrType->addItem(Translate("Medium Bit Rate"), 1);
    m_vbrType->addItem(Translate("High Bit Rate"), 2);
    m_vbrType->addItem(Translate("Highest Bit Rate"), 3);
    // A stored quality outside 0 to 3 selects nothing, and UiToPreset then keeps that value.
    m_vbrType->setCurrentIndex(m_vbrType->findData(settings.vbrQuality));
    m_cbr->setEnabled(true);
    m_vbr->setEnabled(true);
    // Only the list that belongs to the chosen mode stays usable: with mode 1 the constant rates
    // are disabled and the variable ones enabled.
    m_cbrType->setEnabled(mode == ConstantBitRate);
    m_vbrType->setEnabled(mode == VariableBitRate);
}

// Copies the widgets into `settings`. The container becomes 1 whatever the given block held, and a
// list without a selection leaves its field unchanged.
void TAacEncodingDialog::UiToPreset()
{
    TDialog::UiToPreset();
    settings.container = 1;
    settings.type = CurrentType();
    settings.bitRateMode = TRadioGroupHelper::GetSelectedVariant(m_bitRate).toInt();
    if (m_cbrType->currentIndex() >= 0)
        settings.bitRate = m_cbrType->currentData().toInt();
    if (settings.type == AacLowComplexity && m_vbrType->currentIndex() >= 0)
        settings.vbrQuality = m_vbrType->currentData().toInt();
}
