#pragma once

#include "audio/values/channels/channel_layout.h"
#include "audio_io/connections/dialogs/audio_connections_dialog_form.h"
#include "qtx/dialogs/dialog.h"

class QMenu;
class QTableWidget;
class TAudioConnectionsConfig;
struct TAudioDeviceEntry;
class TChannelPortMap;
class TDialogAdapter;

/// The audio connections page: the device, custom port names, the playback, recording and external-effect buses with
/// their ports, and the streaming options. It edits the current configuration in place and hands it to the device
/// system when the device is switched and when the page is left, which always accepts. It is only ever embedded in a
/// page (CreateAudioConnectionsPage). Main thread.
class TAudioConnectionsDialog : public TDialog, public Ui::AudioConnectionsDialog {
    Q_OBJECT

public:
    TAudioConnectionsDialog(QWidget* parent, bool embedded);
    ~TAudioConnectionsDialog() override;

    /// Whether a connections page exists; while it does, nothing starts to play.
    static bool IsOpen();
    /// The tab that the page shows when it is next shown, until it is destroyed.
    static void RequestStartTab(int tab);

    void PresetToUi() override { ConfigToControls(); }
    void UiToPreset() override { ControlsToConfig(); }
    void OnAccepted() override { OnCloseOk(); }

    virtual void ConfigToControls();
    virtual void ControlsToConfig();
    virtual void OnCloseOk();

    void _Refresh();
    void SwitchDevice();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class EDirection { Input, Output };

    void FillDeviceCombo();
    void SetupSampleRateComboBox();
    void ConnectControls();
    void EditPortNames();
    const TAudioDeviceEntry* CurrentDeviceEntry() const;
    void StartRefreshTimer();
    void StopRefreshTimer();

    // The bus pages (audio_connection_bus_pages.cpp).
    void SetupBusPages();
    void FillOutputBusList();
    void FillInputBusList();
    void FillFxBusList();
    void RebuildOutputChannelModel();
    void RebuildInputChannelModel();
    void RebuildFxPage();
    void UpdateOutputButtons();
    void UpdateInputButtons();
    void UpdateFxButtons();
    void StoreCurrentBuses();
    void FillLayoutCombos(QComboBox* models, QComboBox* layouts, const QVector<int>& offered, EChannelLayout layout);
    EChannelLayout LayoutOfCombo(QComboBox* layouts) const;
    void FillPortTable(QTableWidget* table, EDirection direction, const TChannelPortMap& map, EChannelLayout layout,
                       int row);
    void BuildPortMenu(QMenu* menu, const TChannelPortMap& map, quint8 speaker, EDirection direction);
    void OnPortCellClicked(QTableWidget* table, int row);
    void FitTableHeight(QTableWidget* table, QWidget* list);
    void OnPlaybackLayoutChanged();
    void OnRecordingLayoutChanged();

    void AddOutputBus();
    void RemoveOutputBus();
    void MoveOutputBus(int step);
    void AddInputBus();
    void RemoveInputBus();
    void MoveInputBus(int step);
    void AddFxBus();
    void RemoveFxBus();
    void MoveFxBus(int step);

    TAudioConnectionsConfig* m_config = nullptr;
    int m_currentPlaybackBus = 0;
    int m_currentRecordingBus = 0;
    int m_currentExternalFxBus = -1;
    int m_refreshTimer = 0;
    int m_fitDepth = 0;
    bool m_constructed = false;
    bool m_deviceHandlersConnected = false;
};

/// Whether the connections page may open: the engine must be idle. On true the device layer is ready for editing.
bool PrepareAudioConnectionsEditing();
/// The connections page, embedded in the parent, with the adapter that commits it when the page is left.
TDialogAdapter* CreateAudioConnectionsPage(QWidget* parent);
/// Asks whether to open the connections on the tab, for a recording that has no input.
void OfferAudioConnections(const QString& text, int tab);
/// Opens the connections page in a window of its own, on the requested tab; leaving it commits the page.
void ShowAudioConnections(QWidget* parent);
