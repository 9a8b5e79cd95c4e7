/*
 * Lets the user edit an MP2 settings block in a modal dialog. Run makes a working copy and hands
 * it to the dialog by reference; the dialog fills its controls from a second copy of its own.
 * UiToPreset reads the controls back into that inner copy, and OnAccepted then passes it out to
 * Run's copy and to the block remembered for the next call. Values therefore have to be stored
 * before OnAccepted runs, and a cancelled dialog leaves both the caller's result and the
 * remembered block as they were.
 */
#include "audio/formats/mp2/mp2_encoding_dialog.h"

#include "qtx/dialogs/form.h"
#include "qtx/tool/widgets/radio_group.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

#include <algorithm>

namespace {

/// The block that the dialog accepted last in this run of the program.
TMp2Settings& LastAcceptedMp2Settings()
{
    // Built with default settings on the first call and kept until the program ends. Callers get a
    // reference, so OnAccepted can assign through it.
    static TMp2Settings settings;
    return settings;
}

void ArrangeAsForm(QGroupBox* group)
{
    // A group with another kind of layout, or with none, gives a null pointer here and stays as it
    // is.
    if (auto* layout = qobject_cast<QFormLayout*>(group->layout())) {
        layout->setLabelAlignment(Qt::AlignLeft);
        layout->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->setHorizontalSpacing(6);
    }
}

} // namespace

// Creates the controls and sets the member pointers, which are null until then, so the constructor
// calls it before it touches any control.
void Ui::Mp2Encoding::setupUi(QWidget* form)
{
    using namespace Form;
    // The number is stored as item data beside the translated label. The constructor finds an
    // entry by that number and StoreValues reads it back, so the wording can change without
    // affecting the settings.
    const auto rate = [](int kbps) { return TChoice{tr("%1 kbps").arg(kbps), kbps}; };
    Build(form, {.name = "Mp2Encoding", .title = tr("MPEG-1 Layer 2 Encoding"), .size = {326, 228}},
          Grid{
              {Row{CONTROL(m_2000).Text(tr("Bit rate")).TextAlign(Qt::AlignRight | Qt::AlignVCenter).Buddy(m_bitRate),
                   CONTROL(m_bitRate)
                       .Choices({rate(32), rate(48), rate(56), rate(64), rate(80), rate(96), rate(112), rate(128),
                                 rate(160), rate(192), rate(224), rate(256), rate(320), rate(384)})
                       .Set("maxVisibleItems", 50)
                       .Policy(QSizePolicy::Expanding, QSizePolicy::Fixed)
                       .WhatsThis(tr("The bit rate is related to the quantity of data used to encode the audio "
                                     "signal. The higher the value, the better the quality, but the larger the output "
                                     "file."))}
                   .Named("horizontalLayout")
                   .At(0, 0)
                   .Span(2)},
              {Spacer(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed).At(1, 0)},
              {CONTROL(m_mp2StereoGroup)
                   .Text(tr("Stereo Encoding"))
                   .Holds(Fields{
                       {CONTROL(m_stereo1)
                            .Text(tr("Standard"))
                            .WhatsThis(tr("As with dual mono mode, no use is made of the correlation between "
                                          "channels; however,the encoder may take space from a channel that is "
                                          "easy to encode and use it for a complicated channel."))},
                       {CONTROL(m_stereo2)
                            .Text(tr("Joint Stereo"))
                            .WhatsThis(tr("In this mode the encoder is allowed to make use of existing "
                                          "correlation between the two channels, to increase the ratio "
                                          "quality/space."))},
                       {CONTROL(m_stereo3)
                            .Text(tr("Dual Mono"))
                            .WhatsThis(tr("In this mode, both channels are independently coded; no use is made "
                                          "of any correlation between the channels. This mode is best suited for "
                                          "signals with independent channels."))},
                   }
                              .Named("formLayout"))
                   .At(2, 0),
               CONTROL(m_2002)
                   .Text(tr("Options"))
                   .Holds(Fields{
                       {CONTROL(m_original)
                            .Text(tr("Specify as Original Recording"))
                            .WhatsThis(tr("Optionally activate this if you are encoding original music."))},
                       {CONTROL(m_private)
                            .Text(tr("Write Private Bit"))
                            .WhatsThis(tr("This is a custom flag, that is normally not used."))},
                       {CONTROL(m_copyright)
                            .Text(tr("Write Copyright Flag"))
                            .WhatsThis(tr("Activate this if the encoded music is copyright protected."))},
                       {CONTROL(m_checksum)
                            .Text(tr("Write Check-Sum"))
                            .WhatsThis(tr("Activating this allows other applications to check the integrity "
                                          "of the file."))},
                       {CONTROL(m_peaks)
                            .Text(tr("Encode Peaks (Ancillary Data)"))
                            .WhatsThis(tr("This needs to be activated for compatibility with certain systems "
                                          "(e.g. DIGAS)."))},
                   }
                              .Named("formLayout_2"))
                   .At(2, 1)
                   .Span(1, 2)},
              {Spacer(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding).At(3, 0)},
              {CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help)
                   .At(4, 0)
                   .Span(2)},
          }
              .Named("gridLayout_3"));
    // The controls must exist before they can be chained, so this follows Build. Focus goes from
    // the bit rate through the stereo modes and the options to the buttons.
    Form::TabOrder({m_bitRate, m_stereo1, m_stereo2, m_stereo3, m_original, m_private, m_copyright, m_checksum, m_peaks,
                    m_buttonBox});
}

bool TMp2Export::Run(QWidget* parent, const TSamplePattern& source, const TMp2Settings* block, TMp2Settings& result)
{
    // The dialog keeps a reference to this local, so it has to outlive the dialog.
    TMp2Settings working = block ? *block : LastAcceptedMp2Settings();
    // Exec runs a nested event loop in which the parent, and the dialog with it, can be destroyed.
    // The guarded pointer then turns null, the result counts as not accepted, and the delete below
    // does nothing.
    const QPointer<TMp2Export> dialog = new TMp2Export(parent, source, working);
    const bool accepted = dialog->Exec() == QDialog::Accepted && dialog;
    delete dialog.data();
    if (accepted)
        result = working;
    return accepted;
}

// m_working is a copy that the controls are loaded from and stored to, while m_block refers to the
// caller's block and is written in OnAccepted.
TMp2Export::TMp2Export(QWidget* parent, const TSamplePattern& source, TMp2Settings& block)
    : TDialog(parent, kStandardDialogFlags), m_working(block), m_block(block), m_source(source)
{
    setupUi(this);
    ArrangeAsForm(m_mp2StereoGroup);
    ArrangeAsForm(m_2002);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    // Measured after the layouts are arranged, so that longer translated texts still fit. Only the
    // height is fixed; the width can still change.
    setFixedHeight(std::max(minimumHeight(), sizeHint().height()));
    // A bit rate that is not on the list, such as 144, gives index -1 and leaves the box without a
    // selection; StoreValues then stores 0.
    m_bitRate->setCurrentIndex(m_bitRate->findData(m_working.bitRate));
    m_checksum->setChecked(m_working.checksum != 0);
    m_private->setChecked(m_working.privateBit != 0);
    m_original->setChecked(m_working.original != 0);
    m_copyright->setChecked(m_working.copyright != 0);
    m_peaks->setChecked(m_working.peaks != 0);
    m_mp2StereoGroup->setEnabled(IsStereoSource());
    // The numbers are the stored channel modes, and GetWaveFormat in the format module depends on
    // the same values. No button stands for 3, the mode that StoreValues writes for a source that
    // is not stereo.
    TRadioGroupHelper::Create(m_mp2StereoGroup, m_working.channelMode)
        ->AddButton(m_stereo1, 0)
        ->AddButton(m_stereo2, 1)
        ->AddButton(m_stereo3, 2);
}

bool TMp2Export::IsStereoSource() const
{
    // The mask has to be exactly the two lowest bits. A mask of 1 or 7 does not count as stereo.
    return m_source.channels.mask == 3;
}

void TMp2Export::StoreValues()
{
    m_working.checksum = m_checksum->isChecked() ? 1 : 0;
    m_working.privateBit = m_private->isChecked() ? 1 : 0;
    m_working.original = m_original->isChecked() ? 1 : 0;
    m_working.copyright = m_copyright->isChecked() ? 1 : 0;
    m_working.peaks = m_peaks->isChecked() ? 1 : 0;
    // The group is disabled for a source that is not stereo, so its selection is ignored and 3 is
    // stored.
    m_working.channelMode = IsStereoSource() ? TRadioGroupHelper::GetSelectedVariant(m_mp2StereoGroup).toInt() : 3;
    m_working.bitRate = m_bitRate->currentIndex() < 0 ? 0 : m_bitRate->currentData().toInt();
}

void TMp2Export::UiToPreset()
{
    // The base class goes first, then the controls of this dialog are read.
    TDialog::UiToPreset();
    StoreValues();
}

void TMp2Export::OnAccepted()
{
    // Run's local block receives the values through this reference; Run copies them to its result
    // after Exec returns.
    m_block = m_working;
    LastAcceptedMp2Settings() = m_working;
}
