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

enum ERangeChoice : int { kAllMarkers = 1, kSelectedRange = 3 };

int gRangeChoice = kAllMarkers;
bool gSkipLocked = false;

} // namespace

void Ui::MarkerSelectiveDelete::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "MarkerSelectiveDelete", .title = tr("Delete Markers"), .size = {456, 420}, .sizeGrip = true},
          Grid{
              {CONTROL(groupBox_3)
                   .Text(tr("Delete These Marker Types"))
                   .Holds(Row{MakeGrid(true),
                              Column{CONTROL(groupBox)
                                         .Text(tr("Conditions"))
                                         .Holds(Column{CONTROL(m_condition)
                                                           .WhatsThis(tr("Here, you can specify a condition that has "
                                                                         "to be met for markers to be deleted.")),
                                                       CONTROL(m_text)}),
                                     Stretch(),
                                     CONTROL(m_markerRange)
                                         .Text(tr("Range"))
                                         .Set("flat", true)
                                         .Holds(Column{CONTROL(m_all).Text(tr("All")),
                                                       CONTROL(m_selection).Text(tr("In Selected Audio Range")),
                                                       CONTROL(m_skipLocked).Text(tr("Skip Locked Markers"))})}})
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
    if (QPushButton* ok = m_buttonBox->button(QDialogButtonBox::Ok))
        ok->setText(tr("Delete"));
    Prepare();
    FillNameConditionCombo(m_condition);
    connect(m_condition, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        _Condition();
        m_text->setFocus();
    });
    connect(toolButton, &QToolButton::clicked, this, &TMarkerSelectiveDeleteDialog::_CheckAll);
    for (QCheckBox* box : boxes)
        TrackChanges({box});
    TrackChanges({m_condition});
    connect(m_text, &TLineEdit::signalTextChanged, GetProxy(), &TDialogProxy::_ChangedPreset);

    if (!hasSelection)
        gRangeChoice = kAllMarkers;
    TRadioGroupHelper::Create(m_markerRange, gRangeChoice)
        ->AddButton(m_all, kAllMarkers)
        ->AddButton(m_selection, kSelectedRange);
    m_selection->setEnabled(hasSelection);
    m_skipLocked->setChecked(gSkipLocked);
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
    return GetCheckedKinds() != 0;
}

void TMarkerSelectiveDeleteDialog::PresetToUi()
{
    const TUpdateLock lock(this);
    SetCheckedKinds(m_config.kinds);
    m_condition->setCurrentIndex(m_condition->findData(m_config.condition));
    m_text->SetText(m_config.text);
    _Condition();
}

void TMarkerSelectiveDeleteDialog::UiToPreset()
{
    TDialog::UiToPreset();
    m_config.kinds = GetCheckedKinds();
    if (m_condition->currentIndex() >= 0)
        m_config.condition = m_condition->currentData().toInt();
    m_config.text = m_text->GetLineEdit()->text();
    gRangeChoice = TRadioGroupHelper::GetSelectedVariant(m_markerRange).toInt();
    gSkipLocked = m_skipLocked->isChecked();
}

void TMarkerSelectiveDeleteDialog::_Condition()
{
    ShowNameConditionText(m_text, CurrentNameCondition(m_condition));
}

void TMarkerSelectiveDeleteDialog::_CheckAll()
{
    ToggleAll();
    emit GetProxy()->signalCanApply(CanApply());
    _ChangedPreset();
}

void RunSelectiveMarkerDeletion(QWidget* parent, TAudioObject* document)
{
    if (!document)
        return;
    const TFrameRange selection = document->GetSelectedRange();
    const QPointer<TMarkerSelectiveDeleteDialog> dialog =
        new TMarkerSelectiveDeleteDialog(parent, selection.start <= selection.end);
    const bool accepted = dialog->Exec() == QDialog::Accepted && dialog;
    if (accepted) {
        std::optional<TFrameRange> range;
        if (TMarkerSelectiveDeleteDialog::RangeChoice() != kAllMarkers)
            range = document->GetSelectedRange();
        const bool skipLocked = TMarkerSelectiveDeleteDialog::SkipLockedChoice();
        if (auto* wave = qobject_cast<TWave*>(document)) {
            const TScopedWaveTransaction transaction(*wave, kMarkersDeletedKind);
            if (DeleteMarkersSelectively(*wave, range, skipLocked, dialog->Config()) > 0)
                NotifyMarkersChanged(*wave);
        }
        // TODO(montage): delete the collected ids in a montage transaction, once the montage exists.
    }
    delete dialog.data();
}
