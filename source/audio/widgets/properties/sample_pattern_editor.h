#pragma once

#include "audio/widgets/properties/sample_pattern_editor_model.h"
#include "qtx/dialogs/dialog.h"

#include <optional>

class QComboBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class TPresetBox;

namespace Ui {
struct SamplePatternDialog {
    void setupUi(QWidget* form);

    QLabel* m_labModel = nullptr;
    QComboBox* m_mediaModelComboBox = nullptr;
    QLabel* m_labChannelLayout = nullptr;
    QComboBox* m_channelLayoutComboBox = nullptr;
    QLabel* m_labSampleRate = nullptr;
    QComboBox* m_sampleRateComboBox = nullptr;
    QLabel* m_labBits = nullptr;
    QComboBox* m_bitsComboBox = nullptr;
    QFrame* m_line = nullptr;
    TPresetBox* m_presetBox = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(SamplePatternDialog)
};
} // namespace Ui

/// The "Audio Properties" dialog: channel configuration, sample rate and bit depth of a new or existing document,
/// with presets of audio properties. Callers run it through Edit and never keep it. Main thread.
class TSamplePatternEditor : public TDialog, public Ui::SamplePatternDialog {
    Q_OBJECT

public:
    TSamplePatternEditor(QWidget* parent, const TSamplePattern& pattern, TSamplePatternEditorCaps caps);

    /// The accepted pattern, or none when the user cancels. A null pattern starts from the default one.
    static std::optional<TSamplePattern> Edit(QWidget* parent, const TSamplePattern* pattern,
                                              const TSamplePatternEditorCaps& caps);

    const TSamplePattern& EditedPattern() const { return m_model.Pattern(); }

private:
    void PresetToUi() override;
    void OnPresetLoaded(ETypePreset type, FPresetLoadContexts context) override;

    TSamplePatternEditorModel m_model;
};
