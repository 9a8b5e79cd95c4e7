/*
 * Lets the user set up a series of markers or regions and hands the accepted settings to
 * GenerateMarkers. The constructor builds the form, fills the combo boxes with entries that carry
 * the stored values as data, and connects the changes to the dialog proxy. PresetToUi and
 * UiToPreset then carry the settings between m_config and the controls, while two slots enable the
 * fields that fit the chosen kind and naming. RunMarkerGeneration owns the dialog from creation to
 * deletion and does nothing without a document.
 */
#include "processing/marker_dialogs/marker_generation_dialog.h"

#include "audio/widgets/time/time_spin_box.h"
#include "documents/audio_object.h"
#include "processing/marker_dialogs/marker_kind_selectors.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/dialogs/form.h"
#include "qtx/presets/preset_box.h"
#include "qtx/tool/widgets/radio_group.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "wave/document/wave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

/// The separator entry that stands for none; never stored.
const QString kNoSeparator = QStringLiteral("$$$");

/// The spin boxes count milliseconds.
constexpr double kUnitRate = 1000.0;

qint64 RoundHalfAway(double value)
{
    return qint64(value + (value < 0 ? -0.5 : 0.5));
}

void SelectByData(QComboBox* combo, const QVariant& value)
{
    // A value without an entry gives index -1, which leaves the combo box with no selection. Code
    // that reads these boxes therefore has to cope with a negative index.
    combo->setCurrentIndex(combo->findData(value));
}

} // namespace

void Ui::MarkerGeneration::setupUi(QWidget* form)
{
    using namespace Form;
    // Creates a time box and stores it in the member passed by reference. Limits are in
    // milliseconds, so the gap may be 0 to 600000, and a region at least 10 long. The default of
    // 10000 is the same for both boxes and gives way to the preset's values once PresetToUi runs.
    const auto time = [](TTimeSpinBox*& member, const char* name, double minimum, double maximum) {
        return Make(member, name)
            .Set("Format", int(TTimeSpinBox::k_clock_ms))
            .Set("minMilliseconds", minimum)
            .Set("maxMilliseconds", maximum)
            .Set("defMilliseconds", 10000.0);
    };
    Build(form, {.name = "MarkerGeneration", .title = tr("Generate Markers"), .size = {345, 568}, .sizeGrip = true},
          Grid{
              {CONTROL(m_markerType)
                   .Set("maxVisibleItems", 18)
                   .WhatsThis(tr("Select here the type of marker or region to generate."))
                   .At(0, 0)},
              {Grid{{CONTROL(m_labGap).Text(tr("Gap between Markers")).TextAlign(Qt::AlignRight | Qt::AlignVCenter),
                     time(m_gap, "m_gap", 0, 600000)
                         .WhatsThis(tr("Here, you can enter the time between two markers or two regions."))},
                    {CONTROL(m_labRegionLength).Text(tr("Region Length")).TextAlign(Qt::AlignRight | Qt::AlignVCenter),
                     time(m_regionLength, "m_regionLength", 10, 480000)
                         .WhatsThis(tr("When a region is selected to be generated, you can edit here its length."))}}
                   .At(1, 0)},
              {CONTROL(m_naming)
                   .Text(tr("Naming"))
                   .Set("checkable", true)
                   .WhatsThis(tr("If this is activated, markers can be named."))
                   .Holds(Column{
                       Grid{{CONTROL(m_labNameStartMarker).Text(tr("Start Marker")),
                             CONTROL(m_namingMode)
                                 .WhatsThis(tr("<p>On this menu you can select a naming scheme for the markers "
                                               "(region end markers obey another scheme):</p><ul>"
                                               "<li><b>Specific Name:</b> The name only.</li>"
                                               "<li><b>Specific Name + Number X:</b> The name plus a number.</li>"
                                               "<li><b>Specific Name + Number 0X:</b> The name plus a number padded "
                                               "on the left with as many 0s as needed.</li>"
                                               "<li><b>Number X + Specific Name:</b> A number plus the name.</li>"
                                               "<li><b>Number 0X + Specific Name:</b> A padded number plus the "
                                               "name.</li></ul>"))},
                            {CONTROL(m_labNameEndMarker).Text(tr("End marker")),
                             CONTROL(m_endMarkerNamingMode)
                                 .WhatsThis(tr("On this menu you can select the name of the end markers."))}},
                       Row{CONTROL(m_nameTemplate).WhatsThis(tr("The base name of the markers.")).Grow(),
                           CONTROL(m_nameSeparator).WhatsThis(tr("Optional separator between name and marker number.")),
                           CONTROL(m_startNumber)
                               .Set("max", 99.0)
                               .WhatsThis(tr("This is the start value of the marker index, usually 0 or 1."))},
                   })
                   .At(2, 0)},
              {CONTROL(m_numberGroup)
                   .Text(tr("Numbering"))
                   .Set("flat", true)
                   .Holds(Column{
                       CONTROL(m_fillSelectedRange)
                           .Text(tr("Fill Selected Audio Range"))
                           .WhatsThis(tr("Markers are generated only within this audio range.")),
                       Indent(20, CONTROL(widget).Disabled().Holds(
                                      Row{CONTROL(m_startAfterGap)
                                              .Text(tr("Start after Gap"))
                                              .WhatsThis(tr("If this is activated, markers are generated "
                                                            "starting after the gap time specified at the top "
                                                            "of the dialog.")),
                                          CONTROL(m_specificNumMarkersSel).Text(tr("Specific Number of Markers")),
                                          CONTROL(m_numMarkersInSelection).Range(1, 100)})),
                       CONTROL(m_fillAll)
                           .Text(tr("Fill from Cursor to End"))
                           .WhatsThis(tr("Markers are generated between the edit cursor and the end of the audio.")),
                       CONTROL(m_specific)
                           .Text(tr("Fixed Number, Starting from Cursor"))
                           .WhatsThis(tr("A specified number of markers/regions is generated between the edit "
                                         "cursor position and the end of the audio.")),
                       Indent(20, CONTROL(m_specificNumber).Range(1, 1000).Disabled()),
                       Indent(20, CONTROL(m_noLimit)
                                      .Text(tr("Allow Marker after Last Clip"))
                                      .Disabled()
                                      .WhatsThis(tr("Activate this option if you want to generate markers after "
                                                    "the end of the last clip."))),
                   })
                   .At(3, 0)},
              {Stretch().At(4, 0)},
              {CONTROL(m_presetBox).At(5, 0)},
              {Space(6).At(6, 0)},
              {CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help).At(7, 0)},
          });
    // The buddies must be set before the constructor calls ShareWhatsThisWithBuddies, which works
    // from these links.
    m_labGap->setBuddy(m_gap);
    m_labRegionLength->setBuddy(m_regionLength);
    const QString count = tr("This is the number of markers of the selected type that are generated. For regions, "
                             "twice as many markers are generated.");
    m_numMarkersInSelection->setWhatsThis(count);
    m_specificNumber->setWhatsThis(count);
    // The dependent fields start disabled in the form, matching radio buttons that are not yet
    // checked, because toggled is sent only on a change. It is also sent for changes made by code,
    // so loading a preset updates these fields too.
    QObject::connect(m_specific, &QRadioButton::toggled, m_specificNumber, &QWidget::setEnabled);
    QObject::connect(m_specific, &QRadioButton::toggled, m_noLimit, &QWidget::setEnabled);
    QObject::connect(m_specificNumMarkersSel, &QCheckBox::toggled, m_numMarkersInSelection, &QWidget::setEnabled);
    // Disabling the container disables everything in it, while each child keeps its own enabled
    // state for later.
    QObject::connect(m_fillSelectedRange, &QRadioButton::toggled, widget, &QWidget::setEnabled);
    TabOrder({m_markerType, m_gap, m_regionLength, m_naming, m_namingMode, m_endMarkerNamingMode, m_nameTemplate,
              m_nameSeparator, m_startNumber, m_fillSelectedRange, m_fillAll, m_buttonBox});
}

// The order matters here. Controls must exist before they are filled, entries and radio values
// must exist before PresetToUi can select them, and change tracking is connected only after the
// filling.
TMarkerGenerationDialog::TMarkerGenerationDialog(QWidget* parent, TAudioObject* document)
    : TDialog(parent, kStandardDialogFlags), m_document(document)
{
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    // Pins the height to what the content needs, while the width stays adjustable.
    setFixedHeight(std::max(minimumHeight(), sizeHint().height()));

    FillMarkerTypeCombo(m_markerType, -1, kComboWithSplice);
    connect(m_markerType, qOverload<int>(&QComboBox::currentIndexChanged), this, &TMarkerGenerationDialog::_MarkerType);
    // The combo box was filled before the slot was connected, so the first selection went
    // unnoticed and has to be applied by hand.
    _MarkerType();
    {
        const QSignalBlocker blocker(m_namingMode);
        // The enum value goes in as item data, and it is what the preset stores. Entries can thus
        // be reordered or translated without changing the meaning of saved presets.
        m_namingMode->addItem(tr("Specific Name"), TMarkerGenerationConfig::kSpecificName);
        m_namingMode->addItem(tr("Specific Name + Number X"), TMarkerGenerationConfig::kNameNumber);
        m_namingMode->addItem(tr("Specific Name + Number 0X"), TMarkerGenerationConfig::kNamePaddedNumber);
        m_namingMode->addItem(tr("Number X + Specific Name"), TMarkerGenerationConfig::kNumberName);
        m_namingMode->addItem(tr("Number 0X + Specific Name"), TMarkerGenerationConfig::kPaddedNumberName);
        // TODO(audio): the entry "Custom" with the rename tool, once renaming configurations exist.
    }
    m_endMarkerNamingMode->addItem(tr("No Name"), TMarkerGenerationConfig::kEndNoName);
    m_endMarkerNamingMode->addItem(tr("As Start Marker"), TMarkerGenerationConfig::kEndAsStart);
    m_endMarkerNamingMode->addItem(tr("As Start Marker + (End)"), TMarkerGenerationConfig::kEndAsStartPlusEnd);
    // Needs data of its own to be found by SelectByData. PresetToUi turns an empty separator into
    // this value, and UiToPreset turns it back.
    m_nameSeparator->addItem(tr("No Separator"), kNoSeparator);
    m_nameSeparator->addItem(tr("Space"), QStringLiteral(" "));
    for (const char* separator : {"-", "_", "#"})
        m_nameSeparator->addItem(QString::fromLatin1(separator), QString::fromLatin1(separator));
    m_nameSeparator->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Not part of the settings: generation does not read it.
    m_numMarkersInSelection->SetValue(1);
    // The activated signal comes only from the user, not from setCurrentIndex, so code that
    // selects a naming mode has to call the slot itself, as PresetToUi does.
    connect(m_namingMode, qOverload<int>(&QComboBox::activated), this,
            &TMarkerGenerationDialog::_StartMarkerNamingMode);
    connect(m_endMarkerNamingMode, qOverload<int>(&QComboBox::activated), this,
            &TMarkerGenerationDialog::_EndMarkerNamingMode);
    _StartMarkerNamingMode();

    // The buttons are registered under the stored range mode, not their place on screen: the first
    // button stands for 1, the second for 0 and the third for 2.
    TRadioGroupHelper::Create(m_numberGroup, m_config.rangeMode)
        ->AddButton(m_fillSelectedRange, TMarkerGenerationConfig::kSelectedRange)
        ->AddButton(m_fillAll, TMarkerGenerationConfig::kFromCursorToEnd)
        ->AddButton(m_specific, TMarkerGenerationConfig::kFixedNumberFromCursor);
    // Whatever is not a wave counts as a montage here, and only then is the option to go past the
    // end shown and tracked.
    const bool montage = !qobject_cast<TWave*>(document);
    if (!montage)
        m_noLimit->hide();
    Ui::MarkerGeneration::m_presetBox->SetPreset(this, &m_config, true);

    TrackChanges({m_markerType, m_namingMode, m_endMarkerNamingMode, m_nameSeparator, m_nameTemplate});
    // The boxes differ in class, so the list names their common base, which has the signal.
    for (TAbstractNumericSpinBox* box :
         std::initializer_list<TAbstractNumericSpinBox*>{m_gap, m_regionLength, m_startNumber, m_specificNumber})
        connect(box, &TAbstractNumericSpinBox::signalNewValue, GetProxy(), &TDialogProxy::_ChangedPreset);
    // A click comes only from the user, unlike toggled, so setting these boxes from a preset is
    // not reported as a change to it.
    connect(m_naming, &QGroupBox::clicked, GetProxy(), &TDialogProxy::_ChangedPreset);
    connect(m_startAfterGap, &QCheckBox::clicked, GetProxy(), &TDialogProxy::_ChangedPreset);
    ConnectButtonsClicked(m_numberGroup, GetProxy(), SLOT(_ChangedPreset()));
    if (montage)
        connect(m_noLimit, &QCheckBox::clicked, GetProxy(), &TDialogProxy::_ChangedPreset);
    // Comes last because it looks up entries by their data and selects a registered radio value.
    PresetToUi();
}

bool TMarkerGenerationDialog::HasSelection() const
{
    // The ends are inclusive: equal ends mean one selected frame, and start > end means no
    // selection.
    const TFrameRange selection = m_document ? m_document->GetSelectedRange() : TFrameRange{};
    return selection.start <= selection.end;
}

void TMarkerGenerationDialog::_MarkerType()
{
    // With nothing selected, kind 0 is assumed, which is not a region kind, so the region fields
    // are disabled.
    const int kind = m_markerType->currentIndex() >= 0 ? m_markerType->currentData().toInt() : 0;
    const bool region = IsGeneratedRegionKind(kind);
    m_labGap->setText(region ? tr("Gap between Regions") : tr("Gap between Markers"));
    // Single markers have no start and end, so both row labels are blanked and not just greyed
    // out.
    m_labNameStartMarker->setText(region ? tr("Start Marker") : QString());
    m_labNameEndMarker->setText(region ? tr("End Marker") : QString());
    m_numberGroup->setTitle(region ? tr("Region Number") : tr("Marker Number"));
    // The casts give the list one element type, as the labels, the time box and the combo box
    // share only their base class.
    for (QWidget* control : {static_cast<QWidget*>(m_labRegionLength), static_cast<QWidget*>(m_regionLength),
                             static_cast<QWidget*>(m_labNameEndMarker), static_cast<QWidget*>(m_endMarkerNamingMode)})
        control->setEnabled(region);
}

void TMarkerGenerationDialog::_StartMarkerNamingMode()
{
    const QVariant data = m_namingMode->currentData();
    // Falls back to the same mode as UiToPreset, so the enabled fields agree with what would be
    // stored.
    const int mode = data.isValid() ? data.toInt() : TMarkerGenerationConfig::kNameNumber;
    // Modes 1 to 4 combine the name with a number and need the separator and the start number;
    // mode 0 uses the name alone.
    const bool numbered =
        mode >= TMarkerGenerationConfig::kNameNumber && mode <= TMarkerGenerationConfig::kPaddedNumberName;
    const bool named = mode >= TMarkerGenerationConfig::kSpecificName && mode <= TMarkerGenerationConfig::kCustomNaming;
    m_nameTemplate->setEnabled(named);
    m_nameSeparator->setEnabled(numbered);
    m_startNumber->setEnabled(numbered);
    // Moves on to the name after the user picks a mode, but not while a preset is being loaded,
    // when it would pull the focus away from the control in use.
    if (named && !IsUpdateLocked())
        m_nameTemplate->setFocus(Qt::OtherFocusReason);
}

void TMarkerGenerationDialog::_EndMarkerNamingMode()
{
    // TODO(audio): edit the custom naming of the end markers with the rename tool, once renaming configurations
    // exist.
}

void TMarkerGenerationDialog::PresetToUi()
{
    // Held for the whole method, so _StartMarkerNamingMode below finds the dialog locked and
    // leaves the focus alone.
    const TUpdateLock lock(this);
    SelectByData(m_markerType, m_config.type);
    // Scales milliseconds to the unit of the box. At 1000 units per second, 3000 stays 3000, and
    // the rounding removes any error from multiplying by 0.001. UiToPreset applies the inverse, so
    // both have to change together.
    m_gap->SetValue(double(RoundHalfAway(m_config.gap * kUnitRate * 0.001)));
    m_regionLength->SetValue(double(RoundHalfAway(m_config.regionLength * kUnitRate * 0.001)));
    m_naming->setChecked(m_config.naming);
    SelectByData(m_namingMode, m_config.namingMode);
    SelectByData(m_endMarkerNamingMode, m_config.endNamingMode);
    m_nameTemplate->setText(m_config.name);
    SelectByData(m_nameSeparator, m_config.separator.isEmpty() ? kNoSeparator : m_config.separator);
    m_startNumber->SetValue(m_config.firstNumber);
    TRadioGroupHelper::SetSelectedVariant(m_numberGroup, m_config.rangeMode);
    m_startAfterGap->setChecked(m_config.startAfterGap);
    m_noLimit->setChecked(m_config.noLimit);
    // The selection belongs to the document and not to the preset, so this is looked up again each
    // time a preset is shown.
    m_fillSelectedRange->setEnabled(HasSelection());
    m_specificNumber->SetValue(m_config.count);
    // Called outright because selecting the entry that is already current sends no signal, and the
    // naming slot listens to user actions only. Both read the combo boxes, so they must follow the
    // selections above.
    _MarkerType();
    _StartMarkerNamingMode();
}

void TMarkerGenerationDialog::UiToPreset()
{
    // The base class goes first, before the settings are filled from the controls.
    TDialog::UiToPreset();
    m_config.type = m_markerType->currentIndex() >= 0 ? m_markerType->currentData().toInt() : 0;
    m_config.gap = int(RoundHalfAway(double(m_gap->GetInt64Value()) * 1000.0 / kUnitRate));
    m_config.regionLength = int(RoundHalfAway(double(m_regionLength->GetInt64Value()) * 1000.0 / kUnitRate));
    m_config.naming = m_naming->isChecked();
    // A preset may hold a mode without an entry, such as kCustomNaming, which leaves the box
    // unselected. Reading it back then gives kNameNumber.
    m_config.namingMode =
        m_namingMode->currentIndex() >= 0 ? m_namingMode->currentData().toInt() : TMarkerGenerationConfig::kNameNumber;
    m_config.endNamingMode = m_endMarkerNamingMode->currentIndex() >= 0 ? m_endMarkerNamingMode->currentData().toInt()
                                                                        : TMarkerGenerationConfig::kEndNoName;
    m_config.separator =
        m_nameSeparator->currentIndex() >= 0 ? m_nameSeparator->currentData().toString() : QStringLiteral(" ");
    // Must follow the read above, so that names are built with an empty separator and not with the
    // placeholder text.
    if (m_config.separator == kNoSeparator)
        m_config.separator.clear();
    m_config.name = m_nameTemplate->text();
    m_config.firstNumber = int(m_startNumber->GetInt64Value());
    m_config.rangeMode = TRadioGroupHelper::GetSelectedVariant(m_numberGroup).toInt();
    if (m_config.rangeMode == TMarkerGenerationConfig::kSelectedRange && !HasSelection()) {
        const QSignalBlocker blocker(m_specific);
        m_specific->setChecked(true);
    }
    m_config.startAfterGap = m_startAfterGap->isChecked();
    m_config.count = int(m_specificNumber->GetInt64Value());
    // The option is hidden for a wave, so the value from the preset is kept there and not
    // overwritten by a box the user cannot see.
    if (!qobject_cast<TWave*>(m_document))
        m_config.noLimit = m_noLimit->isChecked();
}

void RunMarkerGeneration(QWidget* parent, TAudioObject* document)
{
    if (!document)
        return;
    const QPointer<TMarkerGenerationDialog> dialog = new TMarkerGenerationDialog(parent, document);
    // Exec() is evaluated first, so the pointer is tested after the event loop has ended, when the
    // dialog may be gone. The settings are read from the dialog itself, which is why it is deleted
    // only after the generation.
    if (dialog->Exec() == QDialog::Accepted && dialog)
        GenerateMarkers(dialog->Config(), document);
    delete dialog.data();
}
