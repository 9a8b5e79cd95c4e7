/*
 * Puts the marker-kind grid, the name condition and the range choices on screen and moves their
 * values to and from a dialog's preset. MakeChoices names the widgets and ConnectChoices
 * dereferences them, so the form has to be built in between. After that ShowChoices writes a
 * preset into the controls and ReadChoices collects it again. One number ties everything together:
 * a kind is the index into kBoxes, the index into boxes and the bit in every kind mask. The
 * offered mask decides which boxes show and which bits can come back, so it must be set before
 * ConnectChoices.
 */
#include "processing/marker_dialogs/marker_kind_boxes.h"

#include "audio/markers/marker.h"
#include "processing/marker_dialogs/marker_name_condition.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/dialog.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/tool/widgets/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QToolButton>

namespace {

struct TBoxRow {
    const char* objectName;
    const char* text;
    int row;
    int column;
};

// The position in this table is the kind value, while row and column only place the box. Kind 10,
// for instance, sits in the right column at row 6. Moving an entry would put its text and object
// name on another kind's bit.
constexpr TBoxRow kBoxes[17] = {
    {"m_marker_generic", QT_TRANSLATE_NOOP("MarkerKinds", "Generic"), 0, 0},
    {"m_marker_temporary", QT_TRANSLATE_NOOP("MarkerKinds", "Temporary"), 1, 0},
    {"m_marker_cdTrackStart", QT_TRANSLATE_NOOP("MarkerKinds", "CD Track Start"), 2, 0},
    {"m_marker_cdTrackEnd", QT_TRANSLATE_NOOP("MarkerKinds", "CD Track End"), 3, 0},
    {"m_marker_cdTrackSplice", QT_TRANSLATE_NOOP("MarkerKinds", "CD Track Splice"), 4, 0},
    {"m_marker_cdTrackIndex", QT_TRANSLATE_NOOP("MarkerKinds", "CD Track Index"), 5, 0},
    {"m_marker_loopStart", QT_TRANSLATE_NOOP("MarkerKinds", "Loop Start"), 6, 0},
    {"m_marker_loopEnd", QT_TRANSLATE_NOOP("MarkerKinds", "Loop End"), 7, 0},
    {"m_marker_exclusionStart", QT_TRANSLATE_NOOP("MarkerKinds", "Exclusion Start"), 8, 0},
    {"m_marker_exclusionEnd", QT_TRANSLATE_NOOP("MarkerKinds", "Exclusion End"), 9, 0},
    {"m_marker_playStart", QT_TRANSLATE_NOOP("MarkerKinds", "Playback Start"), 6, 1},
    {"m_marker_regionStart", QT_TRANSLATE_NOOP("MarkerKinds", "Region Start"), 0, 1},
    {"m_marker_regionEnd", QT_TRANSLATE_NOOP("MarkerKinds", "Region End"), 1, 1},
    {"m_marker_errorStart", QT_TRANSLATE_NOOP("MarkerKinds", "Error Start"), 2, 1},
    {"m_marker_errorEnd", QT_TRANSLATE_NOOP("MarkerKinds", "Error End"), 3, 1},
    {"m_marker_correctionStart", QT_TRANSLATE_NOOP("MarkerKinds", "Correction Start"), 4, 1},
    {"m_marker_correctionEnd", QT_TRANSLATE_NOOP("MarkerKinds", "Correction End"), 5, 1},
};

// The context has to equal the one in QT_TRANSLATE_NOOP above; with another one the lookup misses
// and the source text appears.
QString Tr(const char* text)
{
    return QCoreApplication::translate("MarkerKinds", text);
}

// Only the wording differs between the two users. With the flag set, kinds 11 and 12 deviate from
// the table; without it, kinds 2 and 3 do.
QString BoxText(int kind, bool lowerCaseRegions)
{
    if (lowerCaseRegions && kind == 11)
        return Tr("Region start");
    if (lowerCaseRegions && kind == 12)
        return Tr("Region end");
    if (!lowerCaseRegions && kind == 2)
        return Tr("CD track Start");
    if (!lowerCaseRegions && kind == 3)
        return Tr("CD track End");
    return Tr(kBoxes[kind].text);
}

} // namespace

Form::TItem TMarkerKindBoxes::MakeChoices(bool lowerCaseRegions, const QString& conditionHelp)
{
    using namespace Form;
    const auto box = [&](int kind) {
        return Make(boxes[size_t(kind)], kBoxes[kind].objectName)
            .Text(BoxText(kind, lowerCaseRegions))
            .At(kBoxes[kind].row, kBoxes[kind].column);
    };
    // The right column has kinds only in rows 0 to 6, so "Select All" at row 9 lands beside
    // "Exclusion End" without sharing a cell.
    return Row{
        Grid{{box(0), box(1), box(2), box(3), box(4), box(5), box(6), box(7), box(8), box(9), box(10), box(11), box(12),
              box(13), box(14), box(15), box(16), Make(toolButton, "toolButton").Text(Tr("Select All")).At(9, 1)}},
        Column{
            CONTROL(groupBox)
                .Text(Tr("Conditions"))
                .Holds(Column{CONTROL(m_condition).WhatsThis(conditionHelp), CONTROL(m_text)}),
            Stretch(),
            CONTROL(m_markerRange)
                .Text(Tr("Range"))
                .Set("flat", true)
                .Holds(Column{CONTROL(m_all).Text(Tr("All")), CONTROL(m_selection).Text(Tr("In Selected Audio Range")),
                              CONTROL(m_skipLocked).Text(Tr("Skip Locked Markers"))})},
    };
}

void TMarkerKindBoxes::ConnectChoices(TDialog& dialog, bool hasSelection, int& rangeChoice, bool skipLocked)
{
    // Boxes of kinds that are not offered are hidden, not left out, so the array has no gaps and
    // can be indexed by any kind. With offered at 0x1FFFF all of bits 0 to 16 are set and every
    // box shows; clearing bit 4 would hide "CD Track Splice".
    for (int kind = 0; kind < 17; ++kind) {
        QCheckBox* box = boxes[size_t(kind)];
        box->setVisible((offered & (1 << kind)) != 0);
        box->setIcon(GetSkinIcon(TMarker::IconKey(EMarkerType(kind))));
        dialog.TrackChanges({box});
    }
    // Filled before the connection below, so that inserting the entries does not already run the
    // handler and move the focus.
    FillNameConditionCombo(m_condition);
    // The handler captures this, so the struct must live as long as the dialog. It runs for each
    // index change, including one that ShowChoices makes.
    QObject::connect(m_condition, qOverload<int>(&QComboBox::currentIndexChanged), &dialog, [this] {
        ShowConditionText();
        m_text->setFocus();
    });
    QObject::connect(toolButton, &QToolButton::clicked, &dialog, [this, &dialog] { ToggleAll(dialog); });
    dialog.TrackChanges({m_condition});
    QObject::connect(m_text, &TLineEdit::signalTextChanged, dialog.GetProxy(), &TDialogProxy::_ChangedPreset);
    // The parameter is a reference, so the caller's remembered value becomes kAllMarkers too,
    // before the radio group is created from it.
    if (!hasSelection)
        rangeChoice = kAllMarkers;
    TRadioGroupHelper::Create(m_markerRange, rangeChoice)
        ->AddButton(m_all, kAllMarkers)
        ->AddButton(m_selection, kSelectedRange);
    m_selection->setEnabled(hasSelection);
    m_skipLocked->setChecked(skipLocked);
}

void TMarkerKindBoxes::ShowChoices(int kinds, int condition, const QString& text)
{
    SetCheckedKinds(kinds);
    // An unknown condition makes findData return -1, which leaves the combo without a current
    // item; ReadChoices then keeps the caller's condition.
    m_condition->setCurrentIndex(m_condition->findData(condition));
    m_text->SetText(text);
    // Needed although the combo's handler does the same: setting the index that is already current
    // emits no signal.
    ShowConditionText();
}

void TMarkerKindBoxes::ReadChoices(int& kinds, int& condition, QString& text, int& rangeChoice, bool& skipLocked) const
{
    kinds = GetCheckedKinds();
    if (m_condition->currentIndex() >= 0)
        condition = m_condition->currentData().toInt();
    text = m_text->GetLineEdit()->text();
    rangeChoice = TRadioGroupHelper::GetSelectedVariant(m_markerRange).toInt();
    skipLocked = m_skipLocked->isChecked();
}

// Ticks at kinds 0 and 11 give 1 | 0x800 = 0x801. The final mask drops hidden boxes, which may be
// ticked as well.
int TMarkerKindBoxes::GetCheckedKinds() const
{
    int kinds = 0;
    for (int kind = 0; kind < 17; ++kind)
        if (boxes[size_t(kind)]->isChecked())
            kinds |= 1 << kind;
    return kinds & offered;
}

// Bits outside offered are ignored, and the hidden boxes keep their state.
void TMarkerKindBoxes::SetCheckedKinds(int kinds)
{
    for (int kind = 0; kind < 17; ++kind)
        if (offered & (1 << kind))
            boxes[size_t(kind)]->setChecked((kinds & (1 << kind)) != 0);
}

void TMarkerKindBoxes::ShowConditionText()
{
    ShowNameConditionText(m_text, CurrentNameCondition(m_condition));
}

void TMarkerKindBoxes::ToggleAll(TDialog& dialog)
{
    // With 0x801 ticked out of 0x1FFFF the first click ticks everything and the next one clears
    // it. The boxes change first, so the value of CanApply sent below is computed with the new
    // ticks.
    SetCheckedKinds(GetCheckedKinds() == offered ? 0 : offered);
    emit dialog.GetProxy()->signalCanApply(dialog.CanApply());
    dialog._ChangedPreset();
}
