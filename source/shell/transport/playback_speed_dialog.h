#pragma once

#include "plugins/builtin/pi_playback_speed_config.h"
#include "qtx/dialogs/dialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QFormLayout;
class QLabel;
class QVBoxLayout;
class TAudioLevelSpinBox;
class TNumericSpinBox;
class TTimeSpinBox;

namespace Ui {

/// The widgets of the playback speed editor.
struct PlaybackSpeed {
    QVBoxLayout* verticalLayout = nullptr;
    QComboBox* m_presets = nullptr;
    QGroupBox* m_doTimeStretch = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    TNumericSpinBox* m_factor = nullptr;
    QCheckBox* m_constantPitch = nullptr;
    QComboBox* m_quality = nullptr;
    QGroupBox* m_skipMode = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* m_labelspLevelSens = nullptr;
    TTimeSpinBox* m_levelSens = nullptr;
    QLabel* m_labelspLevelThreshold = nullptr;
    TAudioLevelSpinBox* m_levelThreshold = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    void setupUi(QDialog* dialog);
};

} // namespace Ui

/// Edits working copies of the ten playback-speed presets, one shown at a time. Main thread.
class TPlaybackSpeedDialog : public TDialog, public Ui::PlaybackSpeed {
    Q_OBJECT

public:
    /// The initial index lies in 0 to 9.
    TPlaybackSpeedDialog(QWidget* parent, int initialIndex);

    int ShownIndex() const { return m_shown; }
    const TPlaybackSpeedConfig& WorkingCopy(int index) const { return m_copies[size_t(index)]; }

    /// 0 dB for 1, -144 dB below 1e-50, else 20 log10, not below -144.
    static double ThresholdToDecibels(float level);
    /// 1 at 0 dB, 0 at -144 dB and below, else 10 to the d / 20.
    static float DecibelsToThreshold(double decibels);

private slots:
    void _SelectPreset(int index);
    void _EditedText(const QString& text);
    void _NewSpeedFactor(double) {}
    void _DoTimeStretch(bool on);
    void _SkipRegions(bool on);

private:
    void OnAccepted() override;
    void ShowCopy();
    void StoreControls();

    std::array<TPlaybackSpeedConfig, TAutoSetting_PlaybackSpeed::kCount> m_copies;
    int m_shown = 0;
};

/// Runs the editor on the presets, starting at the selection's preset; on OK commits all ten and returns the index of
/// the preset shown, else -1.
int EditPlaybackSpeedPresets(QWidget* parent, QObject* context, int selection);
