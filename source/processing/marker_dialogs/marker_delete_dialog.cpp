/*
 * Collects the choice of markers to delete in a dialog and carries out the deletion on the
 * document. RunSelectiveMarkerDeletion makes the dialog, waits for the answer, reads the choices
 * back and deletes inside one wave transaction. Kinds and name condition travel through the preset
 * in m_config, which PresetToUi shows and UiToPreset fills. The range and the locked choice bypass
 * the preset and sit in two file-level variables.
 */
#include "processing/marker_dialogs/marker_delete_dialog.h"

#include "documents/audio_object.h"
#include "processing/marker_dialogs/marker_name_condition.h"
#include "processing/marker_dialogs/marker_operations.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/presets/preset_box.h"
#include "qtx/tool/widgets/radio_group.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Each run makes a new dialog, so these two have to live outside it for the next one to open with
// the last choices.
int gRangeChoice = TMarkerKindBoxes::kAllMarkers;
bool gSkipLocked = false;

} // namespace

void Ui::MarkerSelectiveDelete::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "MarkerSelectiveDelete", .title = tr("Delete Markers"), .size = {456, 420}, .sizeGrip = true},
          Grid{
              {CONTROL(groupBox_3)
                   .Text(tr("Delete These Marker Types"))
                   .Holds(MakeChoices(true, tr("Here, you can specify a condition that has to be met for markers "
                                               "to be deleted.")))
                   .At(0, 0)},
              {Stretch().At(1, 0)},
              {CONTROL(m_presetBox).At(2, 0)},
              {CONTROL(m_buttonBox, QDialogButtonBox::Apply | QDialogButtonBox::Cancel | QDialogButtonBox::Help)
                   .At(3, 0)},
          });
    TabOrder({m_condition, m_text, m_all, m_selection, m_buttonBox});
}

TMarkerSelectiveDeleteDialog::TMarkerSelectiveDeleteDialog(QWidget* parent, bool hasSelection)
    : TDialog(parent, kStandardDialogFlags)
{
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox, kApplyBecomesOk);
    setFixedHeight(std::max(minimumHeight(), sizeHint().height()));
    // The form asks for an Apply button, so an Ok button can be found only after InitButtonBox has
    // run with kApplyBecomesOk.
    if (QPushButton* ok = m_buttonBox->button(QDialogButtonBox::Ok))
        ok->setText(tr("Delete"));
    ConnectChoices(*this, hasSelection, gRangeChoice, gSkipLocked);
    Ui::MarkerSelectiveDelete::m_presetBox->SetPreset(this, &m_config, true);
    PresetToUi();
    GetProxy()->_CheckCanApply();
}

int TMarkerSelectiveDeleteDialog::RangeChoice()
{
    return gRangeChoice;
}

bool TMarkerSelectiveDeleteDialog::SkipLockedChoice()
{
    return gSkipLocked;
}

bool TMarkerSelectiveDeleteDialog::CanApply()
{
    // The mask is zero when no kind is ticked, and then nothing could be deleted whatever the
    // condition says.
    return GetCheckedKinds() != 0;
}

void TMarkerSelectiveDeleteDialog::PresetToUi()
{
    const TUpdateLock lock(this);
    ShowChoices(m_config.kinds, m_config.condition, m_config.text);
}

void TMarkerSelectiveDeleteDialog::UiToPreset()
{
    TDialog::UiToPreset();
    // The range and locked choices are written straight to the file-level variables, where the
    // static getters read them.
    ReadChoices(m_config.kinds, m_config.condition, m_config.text, gRangeChoice, gSkipLocked);
}

void TMarkerSelectiveDeleteDialog::_Condition()
{
    ShowConditionText();
}

void TMarkerSelectiveDeleteDialog::_CheckAll()
{
    ToggleAll(*this);
}

void RunSelectiveMarkerDeletion(QWidget* parent, TAudioObject* document)
{
    if (!document)
        return;
    const TFrameRange selection = document->GetSelectedRange();
    // Exec() runs an event loop in which the dialog can be destroyed, for example along with its
    // parent. The pointer is then null, which the test after Exec() catches, and the final delete
    // does nothing.
    const QPointer<TMarkerSelectiveDeleteDialog> dialog =
        new TMarkerSelectiveDeleteDialog(parent, selection.start <= selection.end);
    const bool accepted = dialog->Exec() == QDialog::Accepted && dialog;
    if (accepted) {
        // Left empty, the range stands for the whole document.
        std::optional<TFrameRange> range;
        if (TMarkerSelectiveDeleteDialog::RangeChoice() != TMarkerKindBoxes::kAllMarkers)
            range = document->GetSelectedRange();
        const bool skipLocked = TMarkerSelectiveDeleteDialog::SkipLockedChoice();
        if (auto* wave = qobject_cast<TWave*>(document)) {
            // Opened only once the user has accepted, and still open while the change is
            // announced.
            const TScopedWaveTransaction transaction(*wave, kMarkersDeletedKind);
            if (DeleteMarkersSelectively(*wave, range, skipLocked, dialog->Config()) > 0)
                NotifyMarkersChanged(*wave);
        }
        // TODO(montage): delete the collected ids in a montage transaction, once the montage exists.
    }
    delete dialog.data();
}
