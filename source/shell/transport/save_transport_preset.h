#pragma once

#include "qtx/dialogs/dialog.h"

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QRadioButton;
class TSavePresetBox;
class TTransportConfig;
struct TSavePresetRequest;

namespace Ui {
/// The widgets of the dialog that saves a transport preset.
struct TransportPreset {
    void setupUi(QDialog* dialog);

    QDialogButtonBox* m_buttonBox = nullptr;
    QCheckBox* m_shortcut = nullptr;
    TSavePresetBox* m_presetSaveBox = nullptr;
    QGroupBox* m_groupOnSelect = nullptr;
    QCheckBox* m_optionRestoreOnStop = nullptr;
    QRadioButton* m_startFromAnchor = nullptr;
    QRadioButton* m_startRegion = nullptr;
    QRadioButton* m_playTillAnchor = nullptr;
    QRadioButton* m_startPlayback = nullptr;
    QRadioButton* m_doNothing = nullptr;
};
} // namespace Ui

/// Saves a transport preset under a name, with what selecting it does and whether the settings come back when its
/// playback stops. Lives on the stack for one modal run. Main thread.
class TSaveTransportPreset : public TDialog, public Ui::TransportPreset {
    Q_OBJECT

public:
    explicit TSaveTransportPreset(QWidget* parent);

    /// Runs the dialog for the configuration; true when the user chose a file inside the preset folder, which is then
    /// in the request together with the configuration's new choices.
    static bool Run(QWidget* parent, TTransportConfig& config, const char* extension, const TFileName& presetFolder,
                    const QString& proposedName, TSavePresetRequest& request);

    /// The action of the checked radio button, as stored in the configuration.
    int SelectedAction() const;
    void SelectAction(int action);

    void done(int result) override;

public slots:
    void _PresetEvent();
};
