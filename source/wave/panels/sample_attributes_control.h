#pragma once

#include "qtx/docking/tool_panel.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QToolButton;
class TNumericSpinBox;
class TWave;

namespace Ui {
/// The form of the sample attributes window.
struct SampleAttributes {
    void setupUi(QWidget* form);

    QToolButton* m_create = nullptr;
    QToolButton* m_help = nullptr;
    QWidget* m_samplerMetaData = nullptr;
    QGroupBox* m_2003 = nullptr;
    QLabel* m_2001 = nullptr;
    QComboBox* m_sampleKey = nullptr;
    QLabel* m_2002 = nullptr;
    TNumericSpinBox* m_sampleDetune = nullptr;
    QLabel* m_autoDetect = nullptr;
    QGroupBox* m_2004 = nullptr;
    QLabel* m_2008 = nullptr;
    QComboBox* m_highKey = nullptr;
    QLabel* m_2009 = nullptr;
    QComboBox* m_lowKey = nullptr;
    QGroupBox* m_2005 = nullptr;
    QLabel* m_2006 = nullptr;
    TNumericSpinBox* m_highVelocity = nullptr;
    QLabel* m_2007 = nullptr;
    TNumericSpinBox* m_lowVelocity = nullptr;
    QGroupBox* m_2010 = nullptr;
    TNumericSpinBox* m_gain = nullptr;

    Q_DECLARE_TR_FUNCTIONS(SampleAttributes)
};
} // namespace Ui

/// The tool window "SampleAttributesWindow": the sampler values of the focused audio file (base key, detune, key and
/// velocity ranges, gain), which it creates, removes and edits, each change one undo step of the file. At most one
/// exists, reached through Instance(). Made by the main workspace's tool-window table; main thread.
class TSampleAttributesControl : public TToolPanel {
    Q_OBJECT

public:
    explicit TSampleAttributesControl(QWidget* parent = nullptr);
    ~TSampleAttributesControl() override;

    /// The window while it lives; null before and after.
    static TSampleAttributesControl* Instance();

    /// The MIDI note and the detune in cents (-50 to 50, an exact half semitone shown as the lower note plus 50) of a
    /// frequency, with A at `reference` Hz.
    static std::pair<int, int> NoteOfFrequency(double frequency, double reference);

    /// Shows the sampler values of the active audio file, or that it has none.
    void UpdateFromWave();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int GetPreferredOrientation() const override { return 0; }
    const Ui::SampleAttributes& Form() const { return m_form; }

public slots:
    void _OnNewFocusedDocument(TDocument* oldDocument, TDocument* newDocument) override;
    void _InitMidiNoteCombos();
    void _DetectPitch();
    void _Create();
    void _SaveData();

private:
    Ui::SampleAttributes m_form;
    int m_updating = 0;
};
