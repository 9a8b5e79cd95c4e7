/*
 * Declares a plain struct that holds the widget pointers of a tabbed settings form, together with
 * setupUi, which receives the form widget. Every pointer starts as null, so setupUi has to run
 * before other code touches a member. The struct is not a QObject, so a dialog class can inherit
 * it beside its QObject base, and signals are connected by the class that uses the form. The
 * fields follow the order of the form: device header, the four pages, then the button box.
 */
#pragma once

#include <QCoreApplication>

// Forward declarations are enough here because the struct stores only pointers; a source file that
// calls into one of these widgets has to include the widget's own header.
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QTableWidget;
class QTabWidget;
class QToolButton;
class QWidget;
class TNumericSpinBox;
class TTimeSpinBox;
class TPresetBox;

namespace Ui {

/// The form of the audio connections: the device header, the Playback, Recording, External Effects and Options pages.
struct AudioConnectionsDialog {
    void setupUi(QWidget* form);

    QLabel* m_3008 = nullptr;
    QComboBox* m_deviceCombo = nullptr;
    QToolButton* m_portNames = nullptr;
    QToolButton* m_controlPanel = nullptr;
    QToolButton* m_refresh = nullptr;
    TPresetBox* m_presetBox = nullptr;
    QTabWidget* m_tabs = nullptr;

    QWidget* m_tabPlayback = nullptr;
    QGroupBox* m_playbackBusGroup = nullptr;
    QToolButton* m_addOutputBus = nullptr;
    QToolButton* m_removeOutputBus = nullptr;
    QLabel* label_2 = nullptr;
    QToolButton* m_upOutputBus = nullptr;
    QToolButton* m_downOutputBus = nullptr;
    QListWidget* m_outputBusList = nullptr;
    QGroupBox* m_groupPlaybackChannels = nullptr;
    QLabel* m_labelCategory = nullptr;
    QComboBox* m_playbackBusCategory = nullptr;
    QLabel* m_labPlaybackModel = nullptr;
    QComboBox* m_playbackMediaModelComboBox = nullptr;
    QLabel* m_labPlaybackChannelLayout = nullptr;
    QComboBox* m_playbackChannelLayoutComboBox = nullptr;
    QTableWidget* m_playbackPortMapTableWidget = nullptr;
    QLabel* m_debugPlayback = nullptr;

    QWidget* m_tabRecord = nullptr;
    QGroupBox* m_recordBusGroup = nullptr;
    QToolButton* m_addInputBus = nullptr;
    QToolButton* m_removeInputBus = nullptr;
    QLabel* label_3 = nullptr;
    QToolButton* m_upInputBus = nullptr;
    QToolButton* m_downInputBus = nullptr;
    QListWidget* m_inputBusList = nullptr;
    QGroupBox* m_groupRecordChannels = nullptr;
    QLabel* m_labRecordModel = nullptr;
    QComboBox* m_recordMediaModelComboBox = nullptr;
    QLabel* m_labRecordChannelLayout = nullptr;
    QComboBox* m_recordChannelLayoutComboBox = nullptr;
    QTableWidget* m_recordPortMapTableWidget = nullptr;
    QLabel* m_debugRecord = nullptr;

    QWidget* m_tabExternalFx = nullptr;
    QGroupBox* widget2 = nullptr;
    QToolButton* m_addExternalFxBus = nullptr;
    QToolButton* m_removeExternalFxBus = nullptr;
    QLabel* label_4 = nullptr;
    QToolButton* m_upFxBus = nullptr;
    QToolButton* m_downFxBus = nullptr;
    QListWidget* m_fxBusList = nullptr;
    QGroupBox* widget1 = nullptr;
    QLabel* m_labelSendPorts = nullptr;
    // An effects bus uses ports in both directions, so this page has one table for sends and one
    // for returns, where the playback and recording pages have a single port table each.
    QTableWidget* m_fxSendPortMapTableWidget = nullptr;
    QLabel* m_labelReturnPorts = nullptr;
    QTableWidget* m_fxReturnPortMapTableWidget = nullptr;
    QLabel* m_debugFx = nullptr;

    QWidget* m_tabOptions = nullptr;
    QLabel* label_5 = nullptr;
    QComboBox* m_sampleRate = nullptr;
    QLabel* label_6 = nullptr;
    TTimeSpinBox* m_sampleRateChangeTimeout = nullptr;
    QCheckBox* m_playbackFadeInCheckBox = nullptr;
    QLabel* label = nullptr;
    QComboBox* m_brixGuardCombo = nullptr;
    QCheckBox* m_playbackFadeOutCheckBox = nullptr;
    QGroupBox* m_latencyBox = nullptr;
    QCheckBox* m_adjustRecordLatency = nullptr;
    TNumericSpinBox* m_recordLatency = nullptr;
    QGroupBox* m_releaseDriver = nullptr;
    QRadioButton* m_releaseDriverWhenAppNotActive = nullptr;
    QRadioButton* m_releaseDriverWhenCorvino = nullptr;

    QDialogButtonBox* m_buttonBox = nullptr;

    // Gives the struct a static tr() with its own translation context, which a class outside
    // QObject lacks. The macro ends with a private section, so it stays last: a member declared
    // below it would no longer be public.
    Q_DECLARE_TR_FUNCTIONS(AudioConnectionsDialog)
};

} // namespace Ui
