// The Playback, Recording and External Effects pages of the audio connections: bus lists, channel layouts and the
// tables that put each speaker of a bus on a device port.

#include "audio/values/channels/channel_layouts.h"
#include "audio/values/channels/media_model.h"
#include "audio/values/channels/speakers.h"
#include "audio_io/connections/audio_connections_config.h"
#include "audio_io/connections/dialogs/audio_connections_dialog.h"
#include "qtx/commands/action.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/presets/preset_box.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/theme/color_theme.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QToolButton>

#include <map>
#include <vector>

namespace {

// Raw speaker id compared against quint8 values in the port table and the port menu. A playback or
// send row with this id and no port reads "Play to Left and Right Speakers", and the recording
// layout change moves a port between this speaker and L.
constexpr quint8 kMonoSpeaker = 33;

// A single model, which matches the Stereo layout that RebuildOutputChannelModel forces on a
// reference track.
const QVector<int> kReferenceTrackModels = {kMediaModelStereo};
// The order of entries has no effect here: FillLayoutCombos tests these lists for membership and
// takes the order from the enum. Playback has no Mono model, while recording has it but lacks
// DvdAudio and Universal.
const QVector<int> kPlaybackModels = {kMediaModelStereo,     kMediaModelDvdAudio,  kMediaModelSurround,
                                      kMediaModelAmbisonics, kMediaModelMultiMono, kMediaModelMultiStereo,
                                      kMediaModelUniversal};
const QVector<int> kRecordingModels = {kMediaModelMono,       kMediaModelStereo,    kMediaModelSurround,
                                       kMediaModelAmbisonics, kMediaModelMultiMono, kMediaModelMultiStereo};

// Blank and whitespace names show the translated "Untitled". The result becomes the text of a list
// item, and TakeName copies that text back, so the trimmed or replaced name ends up in the config
// as well.
QString TitleOrUntitled(const QString& name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QCoreApplication::translate("TFileName", "Untitled") : trimmed;
}

// Rebuilds a bus list from the config. The blocker keeps currentRowChanged from reaching the
// handlers that call StoreCurrentBuses while the list is half filled. It covers the widget's own
// signals but not those of its model, so the rowsInserted connections still report a change as
// items are added.
template <class Bus>
void FillList(QListWidget* list, const QVector<Bus>& buses, int current)
{
    const QSignalBlocker block(list);
    list->clear();
    for (const Bus& bus : buses) {
        auto* item = new QListWidgetItem(TitleOrUntitled(bus.name), list);
        // Editable items let the user rename a bus in place; the new text stays in the list until
        // TakeName collects it.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    }
    // A current index of -1, which the effects page uses when it has no bus, leaves no row
    // selected.
    if (current >= 0)
        list->setCurrentRow(current);
}

// Copies the edited text of one row into the bus at the same index. It must run while the current
// index still belongs to that row and before the vector is reordered. The index is checked against
// both the vector and the list, as the two are changed in separate steps.
template <class Bus>
void TakeName(QListWidget* list, QVector<Bus>& buses, int current)
{
    if (current >= 0 && current < buses.size() && current < list->count())
        buses[current].name = list->item(current)->text();
}

// Maps a table row back to its speaker. This works because FillPortTable creates its rows in the
// order of the same speaker map, so both must be given the same layout. A row outside the map
// gives None, on which the click handler stops.
ESpeaker SpeakerAt(EChannelLayout layout, int row)
{
    const TSpeakerMap speakers = GetLayoutSpeakerMap(layout);
    return row >= 0 && row < speakers.GetCount() ? speakers[row] : ESpeaker::None;
}

} // namespace

// Fills the fixed entries and wires the three pages once, from the constructor and before the
// config is first shown. The handlers follow one pattern: store what the widgets hold for the old
// bus, move the current index, then rebuild the page from the config.
void TAudioConnectionsDialog::SetupBusPages()
{
    // The enum value travels as item data, so storing and showing a category goes through the data
    // and not the row.
    m_playbackBusCategory->addItem(QCoreApplication::translate("Audio", "Undefined"),
                                   int(EPlaybackBusCategory::Unused));
    m_playbackBusCategory->addItem(QCoreApplication::translate("Audio", "Reference Track"),
                                   int(EPlaybackBusCategory::ReferenceTrack));
    m_playbackBusCategory->addItem(QCoreApplication::translate("Audio", "Before Playback Processing"),
                                   int(EPlaybackBusCategory::BeforeArc));
    // The four arrangements carry 0 to 3 as data and show the number one higher, so data 0 reads
    // "#1". After the three entries above they take rows 3 to 6, which is why item(3) below is the
    // first arrangement; adding an entry before them means changing that index too.
    for (int set = 0; set < 4; ++set)
        m_playbackBusCategory->addItem(tr("Speaker Arrangement #%1").arg(set + 1), set);
    // No bus but the main one may be the first speaker set.
    if (auto* model = qobject_cast<QStandardItemModel*>(m_playbackBusCategory->model()))
        if (QStandardItem* item = model->item(3))
            item->setEnabled(false);
    for (QTableWidget* table : {m_playbackPortMapTableWidget, m_recordPortMapTableWidget, m_fxSendPortMapTableWidget,
                                m_fxReturnPortMapTableWidget}) {
        // The no-break spaces pad the speaker heading, so the column sized to its contents gets
        // some air around it.
        table->setHorizontalHeaderLabels(
            {QStringLiteral("\u00a0\u00a0%1\u00a0\u00a0").arg(QCoreApplication::translate("Audio", "Speaker")),
             tr("Device Port")});
        // The captured table tells OnPortCellClicked which bus and map are meant. The column is
        // dropped, so a click on the speaker name opens the same menu as one on the port.
        connect(table, &QTableWidget::cellClicked, this,
                [this, table](int row, int) { OnPortCellClicked(table, row); });
    }
    // The bottom edge of these two lists limits the height of the tables, so eventFilter refits a
    // table when its list is resized. The effects list is not watched because its tables have no
    // such limit.
    m_outputBusList->installEventFilter(this);
    m_inputBusList->installEventFilter(this);

    connect(m_addOutputBus, &QToolButton::clicked, this, &TAudioConnectionsDialog::AddOutputBus);
    connect(m_removeOutputBus, &QToolButton::clicked, this, &TAudioConnectionsDialog::RemoveOutputBus);
    // A step of -1 moves a bus towards row 0, which is up in the list.
    connect(m_upOutputBus, &QToolButton::clicked, this, [this] { MoveOutputBus(-1); });
    connect(m_downOutputBus, &QToolButton::clicked, this, [this] { MoveOutputBus(1); });
    // The store must come before the index moves: the category combo still shows the old bus, and
    // its value would otherwise be written into the newly selected one. A row of -1, meaning no
    // selection, is taken as row 0.
    connect(m_outputBusList, &QListWidget::currentRowChanged, this, [this](int row) {
        StoreCurrentBuses();
        m_currentPlaybackBus = std::max(row, 0);
        RebuildOutputChannelModel();
    });
    connect(m_addInputBus, &QToolButton::clicked, this, &TAudioConnectionsDialog::AddInputBus);
    connect(m_removeInputBus, &QToolButton::clicked, this, &TAudioConnectionsDialog::RemoveInputBus);
    connect(m_upInputBus, &QToolButton::clicked, this, [this] { MoveInputBus(-1); });
    connect(m_downInputBus, &QToolButton::clicked, this, [this] { MoveInputBus(1); });
    // Same order as for playback, so that a name edited on the old row is kept before another bus
    // becomes current.
    connect(m_inputBusList, &QListWidget::currentRowChanged, this, [this](int row) {
        StoreCurrentBuses();
        m_currentRecordingBus = std::max(row, 0);
        RebuildInputChannelModel();
    });
    connect(m_addExternalFxBus, &QToolButton::clicked, this, &TAudioConnectionsDialog::AddFxBus);
    connect(m_removeExternalFxBus, &QToolButton::clicked, this, &TAudioConnectionsDialog::RemoveFxBus);
    connect(m_upFxBus, &QToolButton::clicked, this, [this] { MoveFxBus(-1); });
    connect(m_downFxBus, &QToolButton::clicked, this, [this] { MoveFxBus(1); });
    connect(m_fxBusList, &QListWidget::currentRowChanged, this, [this](int row) {
        StoreCurrentBuses();
        m_currentExternalFxBus = std::max(row, 0);
        RebuildFxPage();
    });
    // The new category is stored first because the rebuild reads it from the bus: a change to
    // Reference Track forces stereo and narrows the media models. The rebuild blocks this combo's
    // signals while it selects the category, so the handler does not call itself.
    connect(m_playbackBusCategory, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        StoreCurrentBuses();
        RebuildOutputChannelModel();
        GetProxy()->_ChangedPreset();
    });
    // The activated signal comes from the user's choice and not from setCurrentIndex, so filling
    // the combos from the config does not end up here. The empty offer keeps the model just
    // chosen, and None names no particular layout, which leaves the choice to the fallbacks in
    // FillLayoutCombos.
    connect(m_playbackMediaModelComboBox, qOverload<int>(&QComboBox::activated), this, [this] {
        FillLayoutCombos(m_playbackMediaModelComboBox, m_playbackChannelLayoutComboBox, {}, EChannelLayout::None);
        OnPlaybackLayoutChanged();
    });
    connect(m_playbackChannelLayoutComboBox, qOverload<int>(&QComboBox::activated), this,
            &TAudioConnectionsDialog::OnPlaybackLayoutChanged);
    connect(m_recordMediaModelComboBox, qOverload<int>(&QComboBox::activated), this, [this] {
        FillLayoutCombos(m_recordMediaModelComboBox, m_recordChannelLayoutComboBox, {}, EChannelLayout::None);
        OnRecordingLayoutChanged();
    });
    connect(m_recordChannelLayoutComboBox, qOverload<int>(&QComboBox::activated), this,
            &TAudioConnectionsDialog::OnRecordingLayoutChanged);
    // Added, removed and renamed rows count as preset changes. The row signals come from the model
    // and the renaming from the widget, so a blocker on the list stops the latter alone.
    for (QListWidget* list : {m_outputBusList, m_inputBusList, m_fxBusList}) {
        connect(list->model(), &QAbstractItemModel::rowsInserted, GetProxy(), &TDialogProxy::_ChangedPreset);
        connect(list->model(), &QAbstractItemModel::rowsRemoved, GetProxy(), &TDialogProxy::_ChangedPreset);
        connect(list, &QListWidget::itemChanged, GetProxy(), &TDialogProxy::_ChangedPreset);
    }
}

void TAudioConnectionsDialog::FillOutputBusList()
{
    FillList(m_outputBusList, m_config->playbackBuses, m_currentPlaybackBus);
}

void TAudioConnectionsDialog::FillInputBusList()
{
    FillList(m_inputBusList, m_config->recordingBuses, m_currentRecordingBus);
}

void TAudioConnectionsDialog::FillFxBusList()
{
    FillList(m_fxBusList, m_config->externalFxBuses, m_currentExternalFxBus);
}

// Writes back the edits that live in widgets alone: the three current bus names and the playback
// category. Layouts and port maps go into the config as soon as they are changed, so they are not
// handled here. Call it before a current index changes or a bus vector is extended or reordered.
void TAudioConnectionsDialog::StoreCurrentBuses()
{
    QVector<TPlaybackBus>& playback = m_config->playbackBuses;
    if (m_currentPlaybackBus >= 0 && m_currentPlaybackBus < playback.size()) {
        // The combo has no current entry when the rebuild found no item for the bus's category;
        // the stored category is then left as it is.
        if (m_playbackBusCategory->currentIndex() >= 0)
            playback[m_currentPlaybackBus].category =
                EPlaybackBusCategory(m_playbackBusCategory->currentData().toInt());
        TakeName(m_outputBusList, playback, m_currentPlaybackBus);
    }
    TakeName(m_inputBusList, m_config->recordingBuses, m_currentRecordingBus);
    TakeName(m_fxBusList, m_config->externalFxBuses, m_currentExternalFxBus);
}

// The media models that are offered, in their own order, with the layouts of the chosen one. An empty offer keeps the
// models that the combo holds.
void TAudioConnectionsDialog::FillLayoutCombos(QComboBox* models, QComboBox* layouts, const QVector<int>& offered,
                                               EChannelLayout layout)
{
    if (!offered.isEmpty()) {
        const QSignalBlocker block(models);
        models->clear();
        // Running through the enum gives the combo its order. A model outside the range from
        // Universal to MultiStereo would not be listed even if it were offered, so a new model at
        // either end needs these bounds changed.
        for (int model = kMediaModelUniversal; model <= kMediaModelMultiStereo; ++model)
            if (offered.contains(model))
                models->addItem(GetMediaModelName(EMediaModel(model)), model);
        // If the model of the layout is not among those offered, findData returns -1 and the first
        // model is chosen instead.
        models->setCurrentIndex(std::max(0, models->findData(int(GetMediaModelOfLayout(layout)))));
    }
    // Read back from the combo, so that a freshly filled and a kept model list continue the same
    // way.
    const EMediaModel model = EMediaModel(models->currentData().toInt());
    const QSignalBlocker block(layouts);
    layouts->clear();
    // Headers are skipped because they group the choices and are no layouts that a bus could take.
    for (const TLayoutChoice& choice : GetLayoutsOfMediaModel(model, 1, false))
        if (!choice.IsHeader())
            layouts->addItem(GetLayoutDisplayName(choice.layout), int(choice.layout));
    // The choice falls back in steps: the requested layout, then the default of the model, then
    // the first entry. If the model has no layouts at all, the combo stays without a current entry
    // and LayoutOfCombo answers Stereo.
    int index = layouts->findData(int(layout));
    if (index < 0)
        index = layouts->findData(int(GetDefaultLayoutOfMediaModel(model, 2)));
    layouts->setCurrentIndex(std::max(0, index));
    // Both pages are updated whichever pair of combos was filled. A label is enabled when its
    // combo holds at least two layouts, as one entry leaves nothing to choose.
    m_labPlaybackChannelLayout->setEnabled(m_playbackChannelLayoutComboBox->count() > 1);
    m_labRecordChannelLayout->setEnabled(m_recordChannelLayoutComboBox->count() > 1);
}

EChannelLayout TAudioConnectionsDialog::LayoutOfCombo(QComboBox* layouts) const
{
    return layouts->currentIndex() >= 0 ? EChannelLayout(layouts->currentData().toInt()) : EChannelLayout::Stereo;
}

// Shows the current playback bus from the config, in an order that matters: the category decides
// which media models are offered and may change the layout, and the layout decides the rows of the
// table. Pending edits are not stored here, so callers that leave a bus do that first.
void TAudioConnectionsDialog::RebuildOutputChannelModel()
{
    QVector<TPlaybackBus>& buses = m_config->playbackBuses;
    if (m_currentPlaybackBus < 0 || m_currentPlaybackBus >= buses.size()) {
        m_playbackPortMapTableWidget->setRowCount(0);
        UpdateOutputButtons();
        return;
    }
    TPlaybackBus& bus = buses[m_currentPlaybackBus];
    {
        // Without the blocker, selecting the category would run the handler of a user's change,
        // which stores, rebuilds again and marks the preset as changed.
        const QSignalBlocker block(m_playbackBusCategory);
        m_playbackBusCategory->setCurrentIndex(m_playbackBusCategory->findData(int(bus.category)));
    }
    const bool reference = bus.category == EPlaybackBusCategory::ReferenceTrack;
    // This changes the bus itself and not just the display. A bus that becomes a reference track
    // loses its former layout and stays stereo if its category is changed back.
    if (reference)
        bus.layout = EChannelLayout::Stereo;
    FillLayoutCombos(m_playbackMediaModelComboBox, m_playbackChannelLayoutComboBox,
                     reference ? kReferenceTrackModels : kPlaybackModels, bus.layout);
    FillPortTable(m_playbackPortMapTableWidget, EDirection::Output, bus.channels, bus.layout, -1);
    UpdateOutputButtons();
}

// The recording counterpart has no category to restrict the models and writes nothing to the bus.
// An index outside the vector empties the table but still updates the buttons.
void TAudioConnectionsDialog::RebuildInputChannelModel()
{
    QVector<TRecordingBus>& buses = m_config->recordingBuses;
    if (m_currentRecordingBus < 0 || m_currentRecordingBus >= buses.size()) {
        m_recordPortMapTableWidget->setRowCount(0);
        UpdateInputButtons();
        return;
    }
    const TRecordingBus& bus = buses[m_currentRecordingBus];
    FillLayoutCombos(m_recordMediaModelComboBox, m_recordChannelLayoutComboBox, kRecordingModels, bus.layout);
    FillPortTable(m_recordPortMapTableWidget, EDirection::Input, bus.channels, bus.layout, -1);
    UpdateInputButtons();
}

// Sends use device outputs and returns use device inputs, both with a fixed stereo layout.
// OnPortCellClicked assumes the same layout for these two tables, so a change here has to be made
// there too, or rows would map to the wrong speakers.
void TAudioConnectionsDialog::RebuildFxPage()
{
    const QVector<TExternalFxBus>& buses = m_config->externalFxBuses;
    if (m_currentExternalFxBus < 0 || m_currentExternalFxBus >= buses.size()) {
        m_fxSendPortMapTableWidget->setRowCount(0);
        m_fxReturnPortMapTableWidget->setRowCount(0);
    } else {
        const TExternalFxBus& bus = buses[m_currentExternalFxBus];
        FillPortTable(m_fxSendPortMapTableWidget, EDirection::Output, bus.sends, EChannelLayout::Stereo, -1);
        FillPortTable(m_fxReturnPortMapTableWidget, EDirection::Input, bus.returns, EChannelLayout::Stereo, -1);
    }
    UpdateFxButtons();
}

// Row 0 is the main bus: it cannot be removed, moved or given another category, and no bus may
// move above it. With three buses, row 1 can go down but not up, and row 2 can go up but not down.
void TAudioConnectionsDialog::UpdateOutputButtons()
{
    const int index = m_currentPlaybackBus;
    const int count = int(m_config->playbackBuses.size());
    m_removeOutputBus->setEnabled(index > 0);
    m_playbackBusCategory->setEnabled(index > 0);
    m_upOutputBus->setEnabled(index > 1);
    m_downOutputBus->setEnabled(index >= 1 && index < count - 1);
}

// The same rule as for playback keeps row 0 in place. With two buses, row 1 can be removed but
// moves neither way.
void TAudioConnectionsDialog::UpdateInputButtons()
{
    const int index = m_currentRecordingBus;
    const int count = int(m_config->recordingBuses.size());
    m_removeInputBus->setEnabled(index > 0);
    m_upInputBus->setEnabled(index > 1);
    m_downInputBus->setEnabled(index >= 1 && index < count - 1);
}

// Effects have no fixed first bus, so with two of them row 0 can go down and row 1 up. An index of
// -1 means there is none, which disables the list and both tables; the add button is not touched,
// so a first effect can still be added.
void TAudioConnectionsDialog::UpdateFxButtons()
{
    const int index = m_currentExternalFxBus;
    const int count = int(m_config->externalFxBuses.size());
    const bool any = index >= 0;
    for (QWidget* widget : std::initializer_list<QWidget*>{m_removeExternalFxBus, m_fxBusList,
                                                           m_fxSendPortMapTableWidget, m_fxReturnPortMapTableWidget})
        widget->setEnabled(any);
    m_upFxBus->setEnabled(index > 0);
    m_downFxBus->setEnabled(any && index < count - 1);
}

// Rebuilds a table with one row per speaker of the layout: its short name and the name of its
// port. The map is only read, so entries for speakers outside the layout stay in it unseen. A row
// of 0 or more is selected again afterwards, which keeps the place after a click; -1 selects none.
void TAudioConnectionsDialog::FillPortTable(QTableWidget* table, EDirection direction, const TChannelPortMap& map,
                                            EChannelLayout layout, int row)
{
    // Sizing to contents is suspended while the items go in, so the columns are not measured again
    // for each one. It is switched back on after the last row.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->clearContents();
    const TSpeakerMap speakers = GetLayoutSpeakerMap(layout);
    table->setRowCount(speakers.GetCount());
    // Null when no device is chosen or its ports are unknown; the port cells then stay empty,
    // apart from the text for an unconnected mono output.
    const TAudioDeviceEntry* device = CurrentDeviceEntry();
    const bool output = direction == EDirection::Output;
    for (int r = 0; r < speakers.GetCount(); ++r) {
        const ESpeaker speaker = speakers[r];
        const quint8 id = quint8(speaker);
        QString tip;
        // Tips appear for the Any layout alone. The two id ranges adjoin and hold 64 ids each: 34
        // to 97 get the multi stereo tip, 98 to 161 the multi mono one, and the mono speaker 33
        // just below gets none.
        if (layout == EChannelLayout::Any) {
            if (id >= 98 && id <= 161)
                tip = QCoreApplication::translate("Audio", "Multi Mono Channel Layout");
            else if (id >= 34 && id <= 97)
                tip = QCoreApplication::translate("Audio", "Multi Stereo Channel Layout");
        }
        auto* name = new QTableWidgetItem(GetSpeakerShortName(speaker));
        // Not editable: a port is changed through the menu that a click opens, not by typing.
        name->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        name->setFont(TAutoSetting_Fonts::GetFont(EFontId::Default, EFontVariant::Bold));
        name->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        name->setToolTip(tip);
        table->setItem(r, 0, name);
        // A negative port means that the speaker is not connected.
        const qint16 port = map.PortOf(speaker);
        QString portName;
        if (device)
            portName = m_config->GetPortName(*device, output, port);
        // Comes after the device's name so as to replace it: an unconnected mono output is not
        // silent but described as playing to left and right.
        if (output && port < 0 && id == kMonoSpeaker)
            portName = QCoreApplication::translate("Audio", "Play to Left and Right Speakers");
        auto* portItem = new QTableWidgetItem(portName);
        portItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        portItem->setTextAlignment(Qt::AlignCenter);
        portItem->setToolTip(tip);
        table->setItem(r, 1, portItem);
    }
    // A single row needs neither a speaker name nor a row number, so both are hidden for
    // one-speaker layouts and shown again for larger ones.
    table->setColumnHidden(0, speakers.GetCount() == 1);
    table->verticalHeader()->setVisible(table->rowCount() != 1);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    if (row >= 0)
        table->selectRow(row);
    // The table is fitted once its rows and header are final. Playback and recording tables end
    // above the bottom of their bus list; the effect tables have no list and take the height of
    // all their rows.
    if (table == m_playbackPortMapTableWidget)
        FitTableHeight(table, m_outputBusList);
    else if (table == m_recordPortMapTableWidget)
        FitTableHeight(table, m_inputBusList);
    else
        FitTableHeight(table, nullptr);
}

// Gives the table the height of as many whole rows as fit above the bottom of the list. With a
// frame of 1, a header of 24 and rows of 20, the rows end at 45, 65 and 85; if the table starts at
// 100 and the limit is 180, 185 is too far and 165 fits, so the height becomes 65 + 1 + 3 = 69. If
// not even one row fits, the height stays as it was.
void TAudioConnectionsDialog::FitTableHeight(QTableWidget* table, QWidget* list)
{
    // A new table height can resize the list, whose resize event leads back here through
    // eventFilter. The counter ends such a nested call at once.
    if (m_fitDepth > 0 || table->rowCount() == 0)
        return;
    ++m_fitDepth;
    // The table and the list may have different parents, so their positions are compared in screen
    // coordinates.
    const int top = table->mapToGlobal(QPoint(0, 0)).y();
    const int header = table->horizontalHeader()->isVisible() ? table->horizontalHeader()->sizeHint().height() : 0;
    // The table stops 10 pixels above the list's lower edge. Without a list the limit is INT_MAX,
    // and the last row fits.
    const int limit = list ? list->mapToGlobal(QPoint(0, list->height())).y() - 10 : INT_MAX;
    // Rows are measured from the top, whatever the table shows now, so that a scrolled table fits as well.
    std::vector<int> bottoms;
    int bottom = table->frameWidth() + header;
    for (int r = 0; r < table->rowCount(); ++r)
        bottoms.push_back(bottom += table->rowHeight(r));
    // The search goes from the last row upwards, so the first match is the tallest height that
    // fits.
    for (int r = table->rowCount() - 1; r >= 0; --r)
        if (top + bottoms[size_t(r)] <= limit) {
            table->setFixedHeight(bottoms[size_t(r)] + table->frameWidth() + 3);
            break;
        }
    --m_fitDepth;
}

// Refits the table beside the list that was resized. The event is then passed to the base class
// and not consumed, so the list still handles it.
bool TAudioConnectionsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_outputBusList)
            FitTableHeight(m_playbackPortMapTableWidget, m_outputBusList);
        else if (watched == m_inputBusList)
            FitTableHeight(m_recordPortMapTableWidget, m_inputBusList);
    }
    return TDialog::eventFilter(watched, event);
}

// Fills the menu for one speaker, with the port index as the data of each action and -1 for no
// connection; OnPortCellClicked relies on that data. Without a known device the menu stays empty.
// Ports used in this map are ticked, and the one of this speaker is bold as well.
void TAudioConnectionsDialog::BuildPortMenu(QMenu* menu, const TChannelPortMap& map, quint8 speaker,
                                            EDirection direction)
{
    menu->clear();
    const TAudioDeviceEntry* device = CurrentDeviceEntry();
    if (!device)
        return;
    const bool output = direction == EDirection::Output;
    const qint16 wanted = map.PortOf(ESpeaker(speaker));
    // Counts how many speakers use each port across the whole config, this map included. Playback
    // buses share the outputs with the effect sends, and recording buses share the inputs with the
    // returns, so each direction is counted over both kinds of bus.
    std::map<qint16, int> uses;
    const auto count = [&uses](const TChannelPortMap& counted) {
        for (const TChannelPortMap::TEntry& entry : counted)
            if (entry.port >= 0)
                ++uses[entry.port];
    };
    if (output) {
        for (const TPlaybackBus& bus : m_config->playbackBuses)
            count(bus.channels);
        for (const TExternalFxBus& bus : m_config->externalFxBuses)
            count(bus.sends);
    } else {
        for (const TRecordingBus& bus : m_config->recordingBuses)
            count(bus.channels);
        for (const TExternalFxBus& bus : m_config->externalFxBuses)
            count(bus.returns);
    }
    QAction* none = menu->addAction(output && speaker == kMonoSpeaker
                                        ? QCoreApplication::translate("Audio", "Play to Left and Right Speakers")
                                        : QCoreApplication::translate("Audio", "Not Connected"));
    none->setData(-1);
    // The mono speaker's first entry is shown as a state of its own, ticked while no port is
    // assigned. For other speakers it is a plain command.
    if (speaker == kMonoSpeaker) {
        none->setCheckable(true);
        none->setChecked(wanted < 0);
    }
    AddSeparatorAction(menu);
    // The device's own port list fixes the range of indices, while GetPortName supplies the text
    // shown for each.
    const QStringList& ports = output ? device->outputPortNames : device->inputPortNames;
    const QColor shared = TColorTheme(false).GetTextColor(ETextColor::Orange);
    for (int i = 0; i < ports.size(); ++i) {
        QAction* action = menu->addAction(m_config->GetPortName(*device, output, i));
        action->setData(i);
        bool used = false;
        // Any speaker of this map counts. With L on port 0 and R on port 1, the menu for R ticks
        // both ports and sets port 1 in bold.
        for (const TChannelPortMap::TEntry& entry : map)
            used = used || entry.port == i;
        if (used) {
            action->setCheckable(true);
            action->setChecked(true);
            if (i == wanted)
                action->setFont(TAutoSetting_Fonts::GetFont(EFontId::Default, EFontVariant::Bold));
        } else if (uses[qint16(i)] >= 2) {
            // Reached by ports that this map does not use, so the count comes from other maps
            // alone: one use elsewhere leaves the text plain, two or more give it the colour.
            action->setProperty("ActionTextColorInMenu", shared);
        }
    }
}

// Finds out from the table which map, layout and direction were clicked, runs the menu and writes
// the choice straight into the config. The map pointer refers into a bus vector of the config and
// is used after the menu closes, so that vector must not be resized in between.
void TAudioConnectionsDialog::OnPortCellClicked(QTableWidget* table, int row)
{
    TChannelPortMap* map = nullptr;
    EChannelLayout layout = EChannelLayout::Stereo;
    EDirection direction = EDirection::Output;
    // Holds for recording and effects; the playback branch switches it off.
    bool exclusive = true;
    if (table == m_playbackPortMapTableWidget) {
        if (m_currentPlaybackBus < 0 || m_currentPlaybackBus >= m_config->playbackBuses.size())
            return;
        TPlaybackBus& bus = m_config->playbackBuses[m_currentPlaybackBus];
        map = &bus.channels;
        layout = bus.layout;
        exclusive = false;
    } else if (table == m_recordPortMapTableWidget) {
        if (m_currentRecordingBus < 0 || m_currentRecordingBus >= m_config->recordingBuses.size())
            return;
        TRecordingBus& bus = m_config->recordingBuses[m_currentRecordingBus];
        map = &bus.channels;
        layout = bus.layout;
        direction = EDirection::Input;
    } else {
        // The layout keeps its initial Stereo here, matching how RebuildFxPage fills both effect
        // tables.
        if (m_currentExternalFxBus < 0 || m_currentExternalFxBus >= m_config->externalFxBuses.size())
            return;
        TExternalFxBus& bus = m_config->externalFxBuses[m_currentExternalFxBus];
        const bool sends = table == m_fxSendPortMapTableWidget;
        map = sends ? &bus.sends : &bus.returns;
        direction = sends ? EDirection::Output : EDirection::Input;
    }
    const ESpeaker speaker = SpeakerAt(layout, row);
    if (speaker == ESpeaker::None)
        return;
    TMenu menu(0, this);
    BuildPortMenu(&menu, *map, quint8(speaker), direction);
    // The entries are plain actions, which the menu's own run would not hand back.
    const QAction* chosen = menu.QMenu::exec(QCursor::pos());
    // Closing the menu without a choice leaves the map and the preset untouched.
    if (!chosen)
        return;
    const qint16 port = qint16(chosen->data().toInt());
    // The first entry of the menu carries -1, which disconnects the speaker.
    if (port < 0) {
        map->Remove(speaker);
    } else {
        // Within a recording bus or an effect's map a port serves one speaker; playback may double a port.
        if (exclusive)
            for (int i = map->Count() - 1; i >= 0; --i)
                if (map->At(i).port == port)
                    map->RemoveAt(i);
        // Assigned after the loop has freed the port. With L on 0 and R on 1, giving port 0 to R
        // in a recording bus first removes L's entry, so L ends up unconnected. The loop runs
        // backwards because removing an entry shifts those after it.
        map->Assign(speaker, port);
    }
    FillPortTable(table, direction, *map, layout, row);
    // The preset box works on this config, so the remaining controls are written to it before the
    // title is refreshed.
    ControlsToConfig();
    Ui::AudioConnectionsDialog::m_presetBox->RefreshTitle();
}

// The port map is left alone: after a change to a smaller layout, the ports of the missing
// speakers stay stored and show up again when the larger layout is chosen.
void TAudioConnectionsDialog::OnPlaybackLayoutChanged()
{
    if (m_currentPlaybackBus < 0 || m_currentPlaybackBus >= m_config->playbackBuses.size())
        return;
    TPlaybackBus& bus = m_config->playbackBuses[m_currentPlaybackBus];
    bus.layout = LayoutOfCombo(m_playbackChannelLayoutComboBox);
    FillPortTable(m_playbackPortMapTableWidget, EDirection::Output, bus.channels, bus.layout, -1);
    ControlsToConfig();
    Ui::AudioConnectionsDialog::m_presetBox->RefreshTitle();
}

// Unlike playback, a change between mono and stereo carries the port along, because the two
// layouts use different speakers and the connection would otherwise vanish from the table. Other
// changes keep the map as it is.
void TAudioConnectionsDialog::OnRecordingLayoutChanged()
{
    if (m_currentRecordingBus < 0 || m_currentRecordingBus >= m_config->recordingBuses.size())
        return;
    TRecordingBus& bus = m_config->recordingBuses[m_currentRecordingBus];
    const EChannelLayout layout = LayoutOfCombo(m_recordChannelLayoutComboBox);
    bus.layout = layout;
    // The former layout is derived from the speakers in the port map and not from bus.layout,
    // which has already been overwritten. Ports are therefore moved only if the map itself reads
    // as stereo or mono.
    const EChannelLayout old = LayoutFromSpeakerMap(bus.channels.GetSpeakerMapByPort(), false);
    // Mono keeps the left port: L on 4 and R on 5 become the mono speaker on 4. The port is read
    // before the map is cleared, and if L had none the map stays empty.
    if (layout == EChannelLayout::Mono && old == EChannelLayout::Stereo) {
        const qint16 port = bus.channels.PortOf(ESpeaker::L);
        bus.channels.Clear();
        if (port >= 0)
            bus.channels.Assign(ESpeaker(kMonoSpeaker), port);
    } else if (layout == EChannelLayout::Stereo && old == EChannelLayout::Mono) {
        // Stereo takes the mono port for L and the next one for R: mono on 4 gives L on 4 and R on
        // 5. R needs the device to have that port, so with five inputs, 0 to 4, it stays
        // unconnected, as it does without a known device.
        const qint16 port = bus.channels.PortOf(ESpeaker(kMonoSpeaker));
        bus.channels.Clear();
        if (port >= 0) {
            bus.channels.Assign(ESpeaker::L, port);
            const TAudioDeviceEntry* device = CurrentDeviceEntry();
            if (device && device->inputPortNames.size() > port + 1)
                bus.channels.Assign(ESpeaker::R, qint16(port + 1));
        }
    }
    FillPortTable(m_recordPortMapTableWidget, EDirection::Input, bus.channels, bus.layout, -1);
    ControlsToConfig();
    Ui::AudioConnectionsDialog::m_presetBox->RefreshTitle();
}

// Pending edits are stored first, since refilling the list would drop them. The new bus starts as
// a reference track, which the rebuild shows as stereo. Its number is the new bus count and no
// unique one, so it can repeat after a removal.
void TAudioConnectionsDialog::AddOutputBus()
{
    StoreCurrentBuses();
    TPlaybackBus bus;
    bus.name = tr("Bus #%1").arg(m_config->playbackBuses.size() + 1);
    bus.category = EPlaybackBusCategory::ReferenceTrack;
    m_config->SetPlaybackBus(TAudioConnectionsConfig::NewBusToken(), bus);
    // Relies on a bus with a fresh token being put at the end of the vector.
    m_currentPlaybackBus = int(m_config->playbackBuses.size()) - 1;
    FillOutputBusList();
    RebuildOutputChannelModel();
}

// The main bus at row 0 cannot be removed. Nothing is stored beforehand: the widgets hold edits of
// the bus that goes away, and those of the others were stored when they were left.
void TAudioConnectionsDialog::RemoveOutputBus()
{
    const int index = m_currentPlaybackBus;
    if (index <= 0)
        return;
    if (index < m_config->playbackBuses.size())
        m_config->playbackBuses.remove(index);
    // The bus above the removed one becomes current: removing row 2 of three selects row 1.
    m_currentPlaybackBus = std::clamp(index - 1, 0, std::max(0, int(m_config->playbackBuses.size()) - 1));
    FillOutputBusList();
    RebuildOutputChannelModel();
}

void TAudioConnectionsDialog::MoveOutputBus(int step)
{
    const int index = m_currentPlaybackBus;
    const int count = int(m_config->playbackBuses.size());
    // Upwards a bus must be at row 2 or below, so that it cannot take the place of the main bus;
    // downwards the main bus and the last one are refused.
    if (step < 0 ? index <= 1 : (index <= 0 || index >= count - 1))
        return;
    // Names are matched by row, so they have to be stored before the vector is reordered.
    StoreCurrentBuses();
    m_config->playbackBuses.move(index, index + step);
    m_currentPlaybackBus = index + step;
    FillOutputBusList();
    // The same bus stays on show, so its layout and ports need no rebuild; only its position, and
    // with it the buttons, has changed.
    UpdateOutputButtons();
}

// Works like AddOutputBus but sets no category, and the layout is the one a new TRecordingBus
// starts with.
void TAudioConnectionsDialog::AddInputBus()
{
    StoreCurrentBuses();
    TRecordingBus bus;
    bus.name = tr("Bus #%1").arg(m_config->recordingBuses.size() + 1);
    m_config->SetRecordingBus(TAudioConnectionsConfig::NewBusToken(), bus);
    m_currentRecordingBus = int(m_config->recordingBuses.size()) - 1;
    FillInputBusList();
    RebuildInputChannelModel();
}

// Selects the bus above the removed one. The test refuses negative rows alone; row 0 is kept by
// UpdateInputButtons, which disables the button there.
void TAudioConnectionsDialog::RemoveInputBus()
{
    const int index = m_currentRecordingBus;
    if (index < 0)
        return;
    if (index < m_config->recordingBuses.size())
        m_config->recordingBuses.remove(index);
    m_currentRecordingBus = std::clamp(index - 1, 0, std::max(0, int(m_config->recordingBuses.size()) - 1));
    // Whichever bus is first after the removal carries the token of the main recording bus.
    if (!m_config->recordingBuses.isEmpty())
        m_config->recordingBuses.front().token = MainRecordingBusToken;
    FillInputBusList();
    RebuildInputChannelModel();
}

// Checks the ends of the list only. That row 0 stays first rests on the button states, which offer
// no upward move from row 1.
void TAudioConnectionsDialog::MoveInputBus(int step)
{
    const int index = m_currentRecordingBus;
    const int count = int(m_config->recordingBuses.size());
    if (step < 0 ? index <= 0 : index >= count - 1)
        return;
    StoreCurrentBuses();
    m_config->recordingBuses.move(index, index + step);
    m_currentRecordingBus = index + step;
    FillInputBusList();
    UpdateInputButtons();
}

// The first effect takes the current index from -1 to 0, and the rebuild then enables the list and
// the tables. Storing with -1 is harmless, as TakeName ignores it.
void TAudioConnectionsDialog::AddFxBus()
{
    StoreCurrentBuses();
    TExternalFxBus bus;
    bus.name = tr("Effect #%1").arg(m_config->externalFxBuses.size() + 1);
    m_config->SetExternalFxBus(TAudioConnectionsConfig::NewBusToken(), bus);
    m_currentExternalFxBus = int(m_config->externalFxBuses.size()) - 1;
    FillFxBusList();
    RebuildFxPage();
}

void TAudioConnectionsDialog::RemoveFxBus()
{
    const int index = m_currentExternalFxBus;
    if (index < 0)
        return;
    if (index < m_config->externalFxBuses.size())
        m_config->externalFxBuses.remove(index);
    // Selects the last remaining effect, not the neighbour of the removed one. After the last
    // effect is gone this gives -1, the state in which the page is disabled.
    m_currentExternalFxBus = int(m_config->externalFxBuses.size()) - 1;
    FillFxBusList();
    RebuildFxPage();
}

// No effect bus is special, so row 0 can move down and another bus can take its place.
void TAudioConnectionsDialog::MoveFxBus(int step)
{
    const int index = m_currentExternalFxBus;
    const int count = int(m_config->externalFxBuses.size());
    if (index < 0 || (step < 0 ? index <= 0 : index >= count - 1))
        return;
    StoreCurrentBuses();
    m_config->externalFxBuses.move(index, index + step);
    m_currentExternalFxBus = index + step;
    FillFxBusList();
    UpdateFxButtons();
}
