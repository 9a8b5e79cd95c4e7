/*
 * Lays out a small form with a gain box and a phase check box for the clipboard and a second pair
 * for the destination, and moves their values in and out of a TPasteMixSettings. Load turns linear
 * factors into decibels for the boxes and Store turns them back, both through the two static
 * conversions. The widget pointers are null until setupUi has run, so the constructor calls it
 * before anything else.
 */
#include "wave/editor/paste_mix_dialog.h"

#include "audio/widgets/levels/audio_level_spin_box.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "wave/edit/audio_process_misc.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>

namespace {

// Stands for a gain of zero, whose logarithm is not finite. Both conversions use it, so a factor
// of 0 becomes -144 dB and -144 dB becomes 0 again.
constexpr double kSilenceDecibels = -144.0;

TAudioLevelSpinBox* MakeGainBox(QDialog* dialog, const char* name, const QString& whatsThis)
{
    auto* box = new TAudioLevelSpinBox(dialog);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("min", -60.0);
    box->setProperty("max", 48.0);
    box->setWhatsThis(whatsThis);
    return box;
}

// The buddy has to exist already, which is why setupUi makes a gain box before its label.
QLabel* MakeLabel(QDialog* dialog, const char* name, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, dialog);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(buddy);
    return label;
}

} // namespace

void Ui::PasteMix::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("PasteMix"));
    dialog->resize(301, 115);
    dialog->setWindowTitle(QDialog::tr("Mix"));
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // Made without a parent; addLayout below hands it to the outer grid, which then owns it.
    gridLayout_2 = new QGridLayout();
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));

    m_mixClipboard = MakeGainBox(dialog, "m_mixClipboard",
                                 QDialog::tr("Specify the gain to apply to the copy of the audio contained in the "
                                             "clipboard, before mixing it."));
    m_2000 = MakeLabel(dialog, "m_2000", QDialog::tr("Clipboard Gain"), m_mixClipboard);
    m_invertClipboard = new QCheckBox(QDialog::tr("Invert Phase"), dialog);
    m_invertClipboard->setObjectName(QStringLiteral("m_invertClipboard"));
    m_invertClipboard->setWhatsThis(
        QDialog::tr("If this option is activated, the phase of samples in the clipboard is inverted before mixing. "
                    "This can be used to create differences between two files."));
    m_mixDest = MakeGainBox(dialog, "m_mixDest",
                            QDialog::tr("Specify the gain to apply to the audio destination, for mixing."));
    m_2001 = MakeLabel(dialog, "m_2001", QDialog::tr("Destination Gain"), m_mixDest);
    m_invertDest = new QCheckBox(QDialog::tr("Invert Phase"), dialog);
    m_invertDest->setObjectName(QStringLiteral("m_invertDest"));
    m_invertDest->setWhatsThis(
        QDialog::tr("If this option is activated, the phase of samples in the destination file is inverted before "
                    "mixing. This can be used to create differences between two files."));

    gridLayout_2->addWidget(m_2000, 0, 0);
    gridLayout_2->addWidget(m_mixClipboard, 0, 1);
    gridLayout_2->addWidget(m_invertClipboard, 0, 2);
    gridLayout_2->addWidget(m_2001, 1, 0);
    gridLayout_2->addWidget(m_mixDest, 1, 1);
    gridLayout_2->addWidget(m_invertDest, 1, 2);

    m_buttonBox =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    gridLayout->addLayout(gridLayout_2, 0, 0);
    // This stretching row takes up spare height, so the buttons stay at the bottom edge.
    gridLayout->addItem(new QSpacerItem(20, 14, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    gridLayout->addWidget(m_buttonBox, 2, 0);
}

TPasteMixDialog::TPasteMixDialog(QWidget* parent) : TDialog(parent)
{
    setupUi(this);
    setSizeGripEnabled(false);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    // Measured last, when the widgets are in place. Only the height is fixed; the width can still
    // change.
    setFixedHeight(std::max(minimumSizeHint().height(), sizeHint().height()));
}

double TPasteMixDialog::GainToDecibels(double gain)
{
    if (gain == 1.0)
        return 0.0;
    // Catches zero and negative gains too, before log10 sees them.
    if (gain < 1e-50)
        return kSilenceDecibels;
    // A gain of 0.5 gives about -6.02 dB; 1e-8 would give -160 dB and is raised to -144.
    return std::max(kSilenceDecibels, 20.0 * std::log10(gain));
}

double TPasteMixDialog::DecibelsToGain(double decibels)
{
    if (decibels == 0.0)
        return 1.0;
    if (decibels <= kSilenceDecibels)
        return 0.0;
    // 20 dB gives a factor of 10, -6 dB about 0.501.
    return std::pow(10.0, decibels / 20.0);
}

void TPasteMixDialog::Load(const TPasteMixSettings& values)
{
    m_mixClipboard->SetValue(GainToDecibels(values.mixClipboardGain));
    m_mixDest->SetValue(GainToDecibels(values.mixDestGain));
    m_invertClipboard->setChecked(values.invertClipboard);
    m_invertDest->setChecked(values.invertDest);
}

// Reads the widgets without asking how the dialog ended, so a caller that honours Cancel must
// check the result before calling this.
void TPasteMixDialog::Store(TPasteMixSettings& values) const
{
    values.mixDestGain = float(DecibelsToGain(m_mixDest->GetValue()));
    values.mixClipboardGain = float(DecibelsToGain(m_mixClipboard->GetValue()));
    values.invertClipboard = m_invertClipboard->isChecked();
    values.invertDest = m_invertDest->isChecked();
}
