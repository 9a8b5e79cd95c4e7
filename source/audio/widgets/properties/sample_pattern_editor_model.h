#pragma once

#include "audio/values/channels/media_model.h"
#include "audio/values/sample_pattern.h"
#include "audio/values/sample_pattern_config.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class TPresetBox;

/// What the user may edit of a pattern.
struct TSamplePatternEditorCaps {
    /// 0 audio file; 1 audio montage; 2 layouts of at least 2 channels; 3 layouts of at least 1 channel.
    int context = 0;
    std::vector<EMediaModel> mediaModels;
    bool channelsEditable = true;
    bool depthEditable = true; ///< Without it the bit-depth box and its label are hidden.
};

/// Fills the media-model, layout, sample-rate and bit-depth boxes from a pattern, keeps them consistent and writes
/// the user's choices back into the edited pattern, which is the pattern of a preset, so that a preset box saves
/// exactly what the boxes show. The owner gives the boxes, which it keeps, and sets onChanged before the user can
/// change them. Main thread.
class TSamplePatternEditorModel {
public:
    explicit TSamplePatternEditorModel(const TSamplePatternEditorCaps& caps = {});
    ~TSamplePatternEditorModel();
    TSamplePatternEditorModel(const TSamplePatternEditorModel&) = delete;
    TSamplePatternEditorModel& operator=(const TSamplePatternEditorModel&) = delete;

    /// The boxes and their labels; the sample-rate box and the labels may be null, the bit-depth box too when the
    /// depth is not editable.
    void SetWidgets(QComboBox* mediaModel, QComboBox* layout, QComboBox* sampleRate, QComboBox* bits,
                    QLabel* mediaModelLabel, QLabel* layoutLabel, QLabel* sampleRateLabel, QLabel* bitsLabel);
    /// The box that saves and loads the edited preset; may be null.
    void SetPresetBox(TPresetBox* box);
    void setup(const TSamplePattern& pattern, const TSamplePatternEditorCaps& caps);
    void fillLayoutCombo();
    /// Re-applies the fixed parts and shows the edited values without change signals.
    void updateUi();

    const TSamplePattern& Pattern() const { return m_preset.pattern; }
    /// The edited preset; a loaded preset replaces its pattern, after which the owner calls updateUi.
    TSamplePatternConfig& Preset() { return m_preset; }
    /// The pattern of the last setup, which keeps the parts that the capabilities do not let the user edit.
    const TSamplePattern& InitialPattern() const { return m_initialPattern; }
    const TSamplePatternEditorCaps& Caps() const { return m_caps; }

    /// The sample-format word of a bit-depth entry: negative sizes are floating point.
    static uint32_t FormatOfDepth(int depth);

    std::function<void()> onChanged;

private:
    void setupSampleRateComboBox();
    void MediaModelChosen();
    void LayoutChosen();
    void DepthChosen();
    void Changed();
    void Disconnect();

    TSamplePatternEditorCaps m_caps;
    TSamplePatternConfig m_preset;
    TSamplePattern& m_pattern = m_preset.pattern;
    TSamplePattern m_initialPattern;
    QPointer<QComboBox> m_mediaModelCombo;
    QPointer<QComboBox> m_layoutCombo;
    QPointer<QComboBox> m_sampleRateCombo;
    QPointer<QComboBox> m_bitsCombo;
    QPointer<QLabel> m_mediaModelLabel;
    QPointer<QLabel> m_layoutLabel;
    QPointer<QLabel> m_sampleRateLabel;
    QPointer<QLabel> m_bitsLabel;
    QPointer<TPresetBox> m_presetBox;
    std::vector<QMetaObject::Connection> m_connections;
    QMetaObject::Connection m_layoutConnection;
};
