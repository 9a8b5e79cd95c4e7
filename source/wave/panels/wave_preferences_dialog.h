#pragma once

#include "audio/files/settings/file_name_union_parser.h"
#include "qtx/dialogs/dialog.h"
#include "qtx/style/wave/wave_style.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDialogAdapter;
class QtColorTriangle;
class TNumericSpinBox;

namespace Form {
class TItem;
}

namespace Ui {
/// The form of the audio-file preferences dialog.
struct WavePreferencesDialog {
    void setupUi(QWidget* form);

    QTabWidget* m_tabs = nullptr;
    QWidget* m_editPage = nullptr;
    QWidget* m_filePage = nullptr;
    QWidget* m_stylePage = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    // Editing
    QGroupBox* m_audioWindow = nullptr;
    QCheckBox* m_saveWaveSettings = nullptr;
    QCheckBox* m_saveWaveSettingsInd = nullptr;
    QPushButton* m_saveWaveSettingsEditPath = nullptr;
    QCheckBox* m_openOverview = nullptr;
    QCheckBox* m_openOverviewOnlyForMonoStereo = nullptr;
    QCheckBox* m_openWaveWithOverViewInExtraTabGroup = nullptr;
    QCheckBox* m_rangeIndicatorOnWaveform = nullptr;
    QCheckBox* m_interpolatedWaveZoomedCurve = nullptr;
    QCheckBox* m_autoZoom = nullptr;
    QCheckBox* m_displayFileExtensions = nullptr;
    QLabel* m_labeldisplayXSec = nullptr;
    TNumericSpinBox* m_displayXSec = nullptr;
    QCheckBox* m_displayWholeWave = nullptr;
    QCheckBox* m_processAllNoSel = nullptr;
    QCheckBox* m_canUndoAfterSaving = nullptr;
    QGroupBox* m_2016 = nullptr;
    QCheckBox* m_scrubberPlaytool = nullptr;
    QLabel* m_2017 = nullptr;
    TNumericSpinBox* m_playBrowserTime = nullptr;
    QGroupBox* m_2121 = nullptr;
    QCheckBox* m_noSnapHyperzoom = nullptr;
    QLabel* m_labelscanRange = nullptr;
    TNumericSpinBox* m_zeroCrossingTime = nullptr;

    // File
    QCheckBox* m_warnMalfHeader = nullptr;
    QCheckBox* m_rf64 = nullptr;
    QComboBox* m_fileDefSampleRate = nullptr;
    QLabel* m_labelfileDefSr = nullptr;
    QCheckBox* m_padAudioFiles = nullptr;
    QCheckBox* m_saveFileInBackground = nullptr;
    QCheckBox* m_writeRiffMarkers = nullptr;
    QCheckBox* m_writeBwfMarkers = nullptr;
    QCheckBox* m_writeMrkMarkers = nullptr;
    QCheckBox* m_saveErrorMarkers = nullptr;
    QCheckBox* m_peakIndependant = nullptr;
    QPushButton* m_editPeakPath = nullptr;
    QCheckBox* m_writePeakFiles = nullptr;
    QCheckBox* m_deletePeakFiles = nullptr;
    QCheckBox* m_allocDualOpen = nullptr;
    QGroupBox* m_dualMonoGroup = nullptr;
    QComboBox* m_dualMonoSelector = nullptr;
    QLabel* m_labLeftSuffix = nullptr;
    QLineEdit* m_leftId = nullptr;
    QLabel* m_labRightSuffix = nullptr;
    QLineEdit* m_rightId = nullptr;
    QRadioButton* m_dualMonoSuffix = nullptr;
    QRadioButton* m_dualMonoAdvanced = nullptr;
    QLineEdit* m_dualMonoPattern = nullptr;

    // Style
    QComboBox* m_theme = nullptr;
    QToolButton* m_resetTheme = nullptr;
    QComboBox* m_waveStyleComboBox = nullptr;
    QWidget* m_colorControls = nullptr;
    QTreeWidget* m_elements = nullptr;
    QtColorTriangle* m_colorTriangle = nullptr;
    QLabel* m_labRed = nullptr;
    TNumericSpinBox* m_red = nullptr;
    QLabel* m_labGreen = nullptr;
    TNumericSpinBox* m_green = nullptr;
    QLabel* m_labBlue = nullptr;
    TNumericSpinBox* m_blue = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_paste = nullptr;
    QCheckBox* m_changeBothChannels = nullptr;
    QCheckBox* m_changeBothViews = nullptr;
    QCheckBox* m_dimMutedChannels = nullptr;
    QLabel* m_transparencyLabel = nullptr;
    TNumericSpinBox* m_transparency = nullptr;
    QCheckBox* m_hideCheckBox = nullptr;
    QCheckBox* m_dottedLine = nullptr;
    QComboBox* m_sizeElement = nullptr;
    QCheckBox* m_transparent = nullptr;
    QGroupBox* m_conditionBox = nullptr;
    QCheckBox* m_condMidSide = nullptr;
    QCheckBox* m_condFileExt = nullptr;
    QLineEdit* m_fileExt = nullptr;
    QCheckBox* m_condName = nullptr;
    QLineEdit* m_name = nullptr;
    QCheckBox* m_condSampleRate = nullptr;
    TNumericSpinBox* m_sampleRateLow = nullptr;
    TNumericSpinBox* m_sampleRateHigh = nullptr;
    QCheckBox* m_condBitResolution = nullptr;
    QComboBox* m_bitResolutionLow = nullptr;
    QComboBox* m_bitResolutionHigh = nullptr;
    QCheckBox* m_condNumChannels = nullptr;
    TNumericSpinBox* m_numChannels = nullptr;

    Q_DECLARE_TR_FUNCTIONS(WavePreferencesDialog)

private:
    Form::TItem StylePage();
};
} // namespace Ui

/// The dialog "Audio Files Preferences": the editing and file options of audio files and the rules by which dual-mono
/// files are recognised. Nothing is applied before the dialog is accepted, but for the analog waveform emulation,
/// which the views show at once and which Cancel puts back. Modal, or embedded in a page. Main thread.
class TWavePreferencesDialog : public TDialog, public Ui::WavePreferencesDialog {
    Q_OBJECT

public:
    enum EPage : int { kNoPage = -1, kEditingPage = 0, kFilePage = 1, kStylePage = 2 };

    TWavePreferencesDialog(QWidget* parent, int page, bool embedded);
    ~TWavePreferencesDialog() override;

    /// The dialog inside a page, which commits it through the adapter.
    static TDialogAdapter* CreateEmbedded(QWidget* parent, int page);
    /// Runs the dialog modally on the page.
    static int Run(QWidget* parent, int page);

    /// The rules being edited.
    const TAudioFileNameUnionParser& DualMonoRules() const { return m_rules; }

    /// The code of the element that is selected in the tree: view × 65536 + channel × 256 + element; -1 for none.
    int SelectedElementCode() const;
    /// The item of the element's code.
    QTreeWidgetItem* ElementItem(int code) const;
    bool StylesChanged() const { return m_stylesChanged; }

public slots:
    void _Copy();
    void _Paste();
    void _UpdateStyleControls(int style);
    void _UpdateElementControls();
    void _UpdateElementControlsEx();
    void _UpdatedElementColor(QColor colour);
    void _UpdatedElementTransparency(double value);
    void _UpdatedElementOption();
    void _UpdatedCondition();
    void _UpdatedStyleName(QString name);
    void _EditCompanionFolder();
    void _DualMonoSelector();
    void _WriteRiffMarkers(bool state);
    void _WriteMrkMarkers(bool state);
    void _WriteBwfMarkers(bool state);
    void _SaveWaveSettings();
    void _InterpolatedWaveZoomedCurve(bool state);
    void _OnFinished(int result) override;

private:
    void SetControlsFromPreferences();
    void StorePreferences();
    void StoreShownRule();
    /// Unchecking RIFF or BWF keeps at least the marker file.
    void KeepOneMarkerStore();

    // The style page.
    void SetupThemeControls();
    void EnableStyleEditing();
    void ChangeTheme(int index);
    void ResetFromFactoryTheme(int themeId, const QString& name);
    int CurrentStyle() const;
    /// Stores one edit into one view and channel of the current style; false when it changed nothing.
    bool ApplyColour(int view, int channel, int element, const QColor& colour);
    bool ApplyTransparency(int view, int element, int transparency);
    bool ApplyOption(int view, int channel, int element);
    void RefreshSwatches();
    void StylesEdited();
    QColor CurrentColour() const;
    void RememberShownStyle() const;
    /// Has the views choose their styles again and repaint.
    static void RefreshStyleViews();

    TAudioFileNameUnionParser m_rules;
    int m_shownRule = -1;
    bool m_embedded = false;
    bool m_hasStartPage = false;
    bool m_interpolatedAtStart = true;

    std::vector<TDualWaveStyle> m_styleSnapshot;
    int m_styleUpdateGuard = 0;
    /// While the triangle and the component boxes follow each other.
    bool m_syncingColour = false;
    bool m_stylesChanged = false;
    QColor m_clipboardColour;
    bool m_nameConnected = false;
};
