/*
 * Edits three rules that turn markers of one type into another, optionally under a name condition,
 * and applies them to a wave. RunMarkerConversion drives the whole pass: it runs the dialog, then
 * reads the rules from Config() and the range and locked choices from two file-level variables
 * through the static accessors. UiToPreset is what writes both the rules and those variables, so
 * the results are valid only after it has run. The conversion works on a copy of the markers
 * inside one wave transaction.
 */
#include "processing/marker_dialogs/marker_conversion_dialog.h"

#include "audio/variables/text_condition.h"
#include "documents/audio_object.h"
#include "processing/marker_dialogs/marker_kind_selectors.h"
#include "processing/marker_dialogs/marker_name_condition.h"
#include "processing/marker_dialogs/marker_operations.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/form.h"
#include "qtx/presets/preset_box.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/tool/widgets/radio_group.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

#include <deque>

namespace {

// The values double as the variants of the radio group, so the selected variant can be stored in
// gRangeChoice directly.
enum ERangeChoice : int { kAllMarkers = 1, kSelectedRange = 3 };

// Both choices live outside the dialog and its preset, so the next dialog opens with them and a
// loaded preset doesn't alter them.
int gRangeChoice = kAllMarkers;
bool gSkipLocked = false;

// Returns the fallback when the combo has no current entry. UpdateEnabling and CanApply pass -1 to
// treat that as no type; UiToPreset passes the stored value to keep it.
int DataOf(const QComboBox* combo, int fallback)
{
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : fallback;
}

} // namespace

void Ui::MarkerConverter::setupUi(QWidget* form)
{
    using namespace Form;
    // Builds the controls of one rule. The zero-based rule index becomes a one-based name suffix,
    // so rule 0 gets "m_from1", "m_to1" and so on.
    const auto block = [&](int rule) {
        const QByteArray suffix = QByteArray::number(rule + 1);
        const auto name = [&](const char* base) {
            // The names are returned as raw pointers, so their bytes must outlive this lambda. A
            // deque doesn't relocate its elements on push_back, which keeps the earlier pointers
            // valid.
            static std::deque<QByteArray> names;
            names.push_back(base + suffix);
            return names.back().constData();
        };
        return Column{
            Row{Make(from[size_t(rule)], name("m_from")).Set("maxVisibleItems", 30).Grow(),
                Make(arrows[size_t(rule)], name("m_labelmcvConv")),
                Make(to[size_t(rule)], name("m_to")).Set("maxVisibleItems", 30).Grow()},
            Make(condition[size_t(rule)], name("m_condition")),
            Make(text[size_t(rule)], name("m_text")),
            Space(8),
        };
    };
    Build(form, {.name = "MarkerConverter", .title = tr("Convert Marker Types"), .size = {390, 505}, .sizeGrip = true},
          Column{
              Row{CONTROL(m_labelmcvFrom).Text(tr("<b>From</b>")).TextAlign(Qt::AlignCenter).Grow(),
                  CONTROL(m_labelmcvTo).Text(tr("<b>To</b>")).TextAlign(Qt::AlignCenter).Grow()},
              block(0),
              block(1),
              block(2),
              CONTROL(m_torx0),
              Stretch(),
              CONTROL(m_presetBox),
              CONTROL(m_markersToChange)
                  .Text(tr("Markers to Convert"))
                  .Set("flat", true)
                  .Holds(Grid{{CONTROL(m_all).Text(tr("All")).WhatsThis(tr("All markers will be converted.")),
                               CONTROL(m_skipLocked)
                                   .Text(tr("Skip Locked Markers"))
                                   .WhatsThis(tr("If this is activated, locked markers will not be converted."))},
                              {CONTROL(m_selection)
                                   .Text(tr("In Selected Audio Range"))
                                   .WhatsThis(tr("Only markers located in the selected audio range will be "
                                                 "converted."))}}),
              CONTROL(m_buttonBox, QDialogButtonBox::Apply | QDialogButtonBox::Help | QDialogButtonBox::Cancel),
          });
    m_torx0->setFrameShape(QFrame::HLine);
    m_torx0->setFrameShadow(QFrame::Sunken);
    const QString textHelp = tr("Here, you enter the text regarding the condition selected above. If this text is a "
                                "<a href=\"regex.html\">Regular Expression</a>, a dedicated menu is available to "
                                "facilitate this operation.");
    for (size_t rule = 0; rule < 3; ++rule) {
        from[rule]->setWhatsThis(tr("Selects which marker type to convert."));
        to[rule]->setWhatsThis(tr("Selects the resulting marker type."));
        condition[rule]->setWhatsThis(tr("Here you can optionally specify a condition. A marker will be converted "
                                         "only when the condition is met."));
        text[rule]->setWhatsThis(textHelp);
        text[rule]->GetLineEdit()->setWhatsThis(textHelp);
        arrows[rule]->setPixmap(GetSkinIcon(QStringLiteral("arrow_nav_right 16")).pixmap(16, 16));
    }
    TabOrder({from[0], to[0], condition[0], text[0], from[1], to[1], condition[1], text[1], from[2], to[2],
              condition[2], text[2], m_all, m_skipLocked, m_selection, m_buttonBox});
}

TMarkerConverterDialog::TMarkerConverterDialog(QWidget* parent, bool hasSelection)
    : TDialog(parent, kStandardDialogFlags)
{
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox, kApplyBecomesOk);
    // Fixes the height only; the width can still be changed. The larger of the two values keeps
    // the content from being cut off.
    setFixedHeight(std::max(minimumHeight(), sizeHint().height()));
    using TSlot = void (TMarkerConverterDialog::*)();
    // The position in these tables is the rule index, so the loop below can connect the controls
    // of a rule to the slots carrying its number.
    const std::array<TSlot, 3> fromSlots = {&TMarkerConverterDialog::_From1, &TMarkerConverterDialog::_From2,
                                            &TMarkerConverterDialog::_From3};
    const std::array<TSlot, 3> toSlots = {&TMarkerConverterDialog::_To1, &TMarkerConverterDialog::_To2,
                                          &TMarkerConverterDialog::_To3};
    const std::array<TSlot, 3> conditionSlots = {&TMarkerConverterDialog::_Condition1,
                                                 &TMarkerConverterDialog::_Condition2,
                                                 &TMarkerConverterDialog::_Condition3};
    for (size_t rule = 0; rule < 3; ++rule) {
        // Only the source list gets the extra entry for nothing; a rule whose source is -1 is
        // switched off. The lists are filled before their signals are connected, so filling them
        // doesn't call the slots.
        FillMarkerTypeCombo(from[rule], kAllKinds, kComboWithNothing | kComboSeparateKinds);
        FillMarkerTypeCombo(to[rule], kAllKinds, kComboSeparateKinds);
        FillNameConditionCombo(condition[rule]);
        const auto changed = qOverload<int>(&QComboBox::currentIndexChanged);
        connect(from[rule], changed, this, fromSlots[rule]);
        connect(to[rule], changed, this, toSlots[rule]);
        connect(condition[rule], changed, this, conditionSlots[rule]);
        QWidget* box = text[rule];
        // Connected after the condition slot on purpose: Qt calls slots in the order of
        // connection, and setFocus has no effect on a box that UpdateEnabling hasn't enabled yet.
        connect(condition[rule], changed, box, [box] { box->setFocus(); });
        TrackChanges({from[rule], to[rule], condition[rule]});
        connect(text[rule], &TLineEdit::signalTextChanged, GetProxy(), &TDialogProxy::_ChangedPreset);
    }
    // A remembered choice of the selected range can't be kept without a selection, since its
    // button is disabled below. The reset also holds for later dialogs.
    if (!hasSelection)
        gRangeChoice = kAllMarkers;
    TRadioGroupHelper::Create(m_markersToChange, gRangeChoice)
        ->AddButton(m_all, kAllMarkers)
        ->AddButton(m_selection, kSelectedRange);
    m_selection->setEnabled(hasSelection);
    m_skipLocked->setChecked(gSkipLocked);
    Ui::MarkerConverter::m_presetBox->SetPreset(this, &m_config, true);
    PresetToUi();
    GetProxy()->_CheckCanApply();
}

int TMarkerConverterDialog::RangeChoice()
{
    return gRangeChoice;
}

bool TMarkerConverterDialog::SkipLockedChoice()
{
    return gSkipLocked;
}

// Adapts the text box to the new condition first, then decides whether the box can be used.
void TMarkerConverterDialog::ConditionChanged(int rule)
{
    ShowNameConditionText(text[size_t(rule)], CurrentNameCondition(condition[size_t(rule)]));
    UpdateEnabling();
}

// Derives the enabled state of the controls from the current entries, so it can be called at any
// time and in any order.
void TMarkerConverterDialog::UpdateEnabling()
{
    for (size_t rule = 0; rule < 3; ++rule) {
        const int source = DataOf(from[rule], -1);
        const int target = DataOf(to[rule], -1);
        const int code = DataOf(condition[rule], int(ETextCondition::None));
        // A rule from a type to itself converts nothing, so its condition and text are disabled.
        // The target stays enabled, because choosing another one is how the user makes the rule
        // active.
        const bool active = source != -1 && source != target;
        to[rule]->setEnabled(source != -1);
        condition[rule]->setEnabled(active);
        // None and IsEmpty compare with no text, so the box is of no use for them.
        text[rule]->setEnabled(active && code != int(ETextCondition::None) && code != int(ETextCondition::IsEmpty));
    }
}

// One rule with a source and a different target is enough. Conditions and their texts are not
// checked here.
bool TMarkerConverterDialog::CanApply()
{
    for (size_t rule = 0; rule < 3; ++rule) {
        const int source = DataOf(from[rule], -1);
        if (source != -1 && source != DataOf(to[rule], -1))
            return true;
    }
    return false;
}

void TMarkerConverterDialog::PresetToUi()
{
    const TUpdateLock lock(this);
    for (size_t rule = 0; rule < 3; ++rule) {
        const TMarkerConversionRule& values = m_config.rules[rule];
        // A stored type that the list doesn't contain gives index -1 and clears the combo. The
        // rule then counts as off, and UiToPreset keeps the stored value through its fallback.
        from[rule]->setCurrentIndex(from[rule]->findData(values.from));
        // The target list has no entry for nothing, so an unset target of -1 is shown as type 0.
        to[rule]->setCurrentIndex(to[rule]->findData(values.to == -1 ? 0 : values.to));
        condition[rule]->setCurrentIndex(condition[rule]->findData(values.condition));
        text[rule]->SetText(values.text);
        ShowNameConditionText(text[rule], values.condition);
        UpdateEnabling();
    }
    // Called explicitly because currentIndexChanged isn't emitted for a combo whose index stays
    // the same.
    UpdateEnabling();
}

void TMarkerConverterDialog::UiToPreset()
{
    TDialog::UiToPreset();
    for (size_t rule = 0; rule < 3; ++rule) {
        TMarkerConversionRule& values = m_config.rules[rule];
        values.from = DataOf(from[rule], values.from);
        values.to = DataOf(to[rule], values.to);
        values.condition = DataOf(condition[rule], values.condition);
        values.text = text[rule]->GetLineEdit()->text();
    }
    // These two go to the file-level variables and not to m_config; RunMarkerConversion picks them
    // up after the dialog has closed.
    gRangeChoice = TRadioGroupHelper::GetSelectedVariant(m_markersToChange).toInt();
    gSkipLocked = m_skipLocked->isChecked();
}

void RunMarkerConversion(QWidget* parent, TAudioObject* document)
{
    if (!document)
        return;
    const TFrameRange selection = document->GetSelectedRange();
    // A range whose start equals its end still counts as a selection; only a start beyond the end
    // means none. The QPointer turns null if the parent destroys the dialog while Exec runs its
    // event loop.
    const QPointer<TMarkerConverterDialog> dialog =
        new TMarkerConverterDialog(parent, selection.start <= selection.end);
    // The second test catches a dialog destroyed during Exec. The order matters: the pointer has
    // to be looked at after Exec has returned.
    const bool accepted = dialog->Exec() == QDialog::Accepted && dialog;
    if (accepted) {
        // Left empty, the range stands for all markers. Otherwise the selection is read again, so
        // it is the one present after the dialog has closed.
        std::optional<TFrameRange> range;
        if (TMarkerConverterDialog::RangeChoice() != kAllMarkers)
            range = document->GetSelectedRange();
        if (auto* wave = qobject_cast<TWave*>(document)) {
            // Opened before the markers are touched, so that replacing them and the notification
            // both happen within the same undoable step.
            const TScopedWaveTransaction transaction(*wave, kMarkerTypeConvertedKind);
            if (!wave->GetMarkers().IsEmpty()) {
                // A copy to convert, written back only when a marker changed, so that nothing else is unshared.
                TMarkerSequence markers = wave->GetMarkers();
                if (ConvertMarkers(markers, range, TMarkerConverterDialog::SkipLockedChoice(), dialog->Config())) {
                    wave->MutableMarkers().Assign(markers);
                    NotifyMarkersChanged(*wave);
                }
            }
        }
        // TODO(montage): convert the collected markers with the montage's own kind change, in its transaction.
    }
    // The dialog is kept until here because Config() returns a reference into it. If it is already
    // gone, this deletes a null pointer, which does nothing.
    delete dialog.data();
}
