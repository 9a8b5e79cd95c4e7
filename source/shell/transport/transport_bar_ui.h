#pragma once

#include <QFrame>
#include <QString>

class QHBoxLayout;
class QLabel;
class TAudioProcessingLoadBar;
class TLabelWithPixmapBackground;
class TPresetBox;
class TTransportToolButton;

/// The row of transport controls inside the transport bar: the preset box, the two extension panels, the extend
/// button, the main button group, the time display and the load display. It builds the widgets and runs no
/// transport logic; the bar attaches menus and connects the buttons. Owns its widgets. Main thread.
class Ui_TransportBar : public QFrame {
    Q_OBJECT

public:
    using QFrame::QFrame;

    /// Builds the widget tree once; the geometry constants are set before.
    void Build();
    /// The two-state icon of the extend button.
    void UpdateExtendIcon();
    TTransportToolButton* CreateButton(const QIcon& icon, int colourCode);
    /// The width of the time display and the preset box.
    static int TimeDisplayWidth();

    TPresetBox* m_presetBox = nullptr;
    TLabelWithPixmapBackground* m_timeDisplay = nullptr;
    TAudioProcessingLoadBar* m_loadBar = nullptr;
    QHBoxLayout* m_mainLayout = nullptr;
    QWidget* m_optionsPanel = nullptr;
    QWidget* m_playModePanel = nullptr;
    TTransportToolButton* m_extendButton = nullptr;
    TTransportToolButton* m_toStartButton = nullptr;
    TTransportToolButton* m_toEndButton = nullptr;
    TTransportToolButton* m_rewindButton = nullptr;
    TTransportToolButton* m_forwardButton = nullptr;
    TTransportToolButton* m_loopButton = nullptr;
    TTransportToolButton* m_stopButton = nullptr;
    TTransportToolButton* m_playButton = nullptr;
    TTransportToolButton* m_recordButton = nullptr;
    TTransportToolButton* m_skipModeButton = nullptr;
    TTransportToolButton* m_preRollButton = nullptr;
    TTransportToolButton* m_postRollButton = nullptr;
    TTransportToolButton* m_playTillAnchorButton = nullptr;
    TTransportToolButton* m_playFromAnchorButton = nullptr;
    TTransportToolButton* m_playRangeButton = nullptr;
    TTransportToolButton* m_jogAndShuttleButton = nullptr;
    TTransportToolButton* m_speedButton = nullptr;
    QString m_loopIconName = "loop 16";
    QString m_playIconName = "play 16";
    QString m_forwardIconName = "fast_forward 16";
    qint32 m_loopPopupMode = 0;
    qint32 m_buttonHeight = 25;
    qint32 m_buttonWidth = 38;
    qint32 m_narrowButtonWidth = 25;
    qint32 m_iconSize = 16;
    qint32 m_groupSpacing = 10;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildOptionsPanels();
    void BuildMainGroup();
    void BuildDisplays();
    void DressDisplay(QLabel* display);
};
