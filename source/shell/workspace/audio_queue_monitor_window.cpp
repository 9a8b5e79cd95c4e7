/*
 * Turns snapshots of the audio engine's queues into tables, in two windows told apart by index.
 * The engine's update signal carries a queue id to UpdateQueue, which drops ids meant for the
 * other window, compares the new snapshot with the cached one and redraws as little as it can.
 * Window pointers, saved geometry and open flags sit in global arrays that share that index.
 * Closing a window stores its geometry there, and the next opening restores it. The flags let the
 * windows that were open come back in a later session.
 */
#include "shell/workspace/audio_queue_monitor_window.h"
#include "base/settings/auto_setting.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/tool/window_activation.h"
#include "shell/workspace/main_workspace.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSpacerItem>
#include <QTableWidget>

// The pointers become null by themselves when a window is destroyed, so a null entry means that no
// window exists for that index.
std::array<QPointer<TAudioQueueMonitorWindow>, 2> gAudioQueueMonitorWindows;
std::array<TWindowStateRecord, 2> gAudioQueueMonitorWindowStates;
std::array<bool, 2> gAudioQueueMonitorWindowVisible{false, false};

namespace {

// Defined after the arrays that its callback touches, so they are constructed before it and
// destroyed after it.
TAutoSetting gAudioQueueMonitoringWindowSetting(200, "AudioQueueMonitoringWindow", [](auto& stream) {
    for (int i = 0; i < 2; ++i) {
        stream.Field(gAudioQueueMonitorWindowStates[size_t(i)], "geo", i);
        stream.Field(gAudioQueueMonitorWindowVisible[size_t(i)], "vis", i);
    }
});

QTableWidgetItem* CenteredItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

TAudioQueueMonitorWindow::TAudioQueueMonitorWindow(QWidget* parent, int index)
    : TMainWindow(parent, {}, 0, Qt::Window, {}, "AudioQueueMonitorWindow", {}, 0, 0), m_index(index)
{
    // An open monitor window must not keep the program running once the other windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(index == 0 ? QStringLiteral("Playback Queue") : QStringLiteral("Last Rendering Queue"));
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QHBoxLayout;
    strip->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(strip, 0, 0);
    m_table = new QTableWidget(central);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setSortIndicatorShown(false);
    m_table->horizontalHeader()->setHighlightSections(false);
    // With precision 0, sizing a column to its contents measures just the rows in view, which
    // keeps the resize after each rebuild cheap.
    m_table->horizontalHeader()->setResizeContentsPrecision(0);
    m_table->verticalHeader()->setVisible(false);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->verticalHeader()->minimumSectionSize());
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->setShowGrid(true);
    grid->addWidget(m_table, 1, 0);
    setCentralWidget(central);
    if (TAudioEngine* engine = TAudioEngine::Instance()) {
        // Queued, so the table is touched in this window's thread even if the engine emits from
        // another one.
        connect(engine, &TAudioEngine::signalMonitorNeedsUpdate, this, &TAudioQueueMonitorWindow::UpdateQueue,
                Qt::QueuedConnection);
        // Window 0 knows its queue already and fills at once; window 1 stays empty until another
        // queue reports a change.
        if (index == 0)
            UpdateQueue(engine->playbackQueueId());
    }
}

TAudioQueueMonitorWindow::~TAudioQueueMonitorWindow() = default;

void TAudioQueueMonitorWindow::UpdateQueue(TThreadSessionId id)
{
    TAudioEngine* engine = TAudioEngine::Instance();
    if (!engine)
        return;
    // Window 0 takes just the playback queue's id and window 1 any other id. For the playback id
    // in window 1 this compares true with false and returns.
    if ((id == engine->playbackQueueId()) != (m_index == 0))
        return;
    TAudioQueueThread* queue = engine->findQueue(id);
    if (!queue) {
        // Forgetting the cached rows makes the next snapshot that has rows count as changed, so
        // the cleared table is filled again.
        m_cached = {};
        m_table->clearContents();
        return;
    }
    const TQueueMonitorSnapshot snapshot = queue->monitorSnapshot();
    const bool sameElements = snapshot.rows == m_cached.rows;
    if (snapshot.status == m_cached.status && sameElements)
        return;
    m_cached = snapshot;
    // When just the status differs, replacing one cell is enough, and the element rows stay
    // untouched.
    if (sameElements) {
        ShowQueueState(snapshot);
        return;
    }
    const QVector<TQueueMonitorSnapshot::TRow>& elements = snapshot.rows;
    // Row 0 holds the queue state, row 1 stays blank and the elements start at row 2, so three
    // elements need five rows.
    m_table->setRowCount(int(elements.size()) + 2);
    if (m_table->columnCount() != 5) {
        m_table->setColumnCount(5);
        m_table->setHorizontalHeaderLabels({QStringLiteral("Plugin"), QStringLiteral("OFF"), QStringLiteral("Metering"),
                                            QStringLiteral("Channels"), QStringLiteral("SampRate")});
    }
    // The OFF and metering cells are set just where they apply, so old ones would otherwise
    // remain. The headers survive this call; the state cell does not and is set again next.
    m_table->clearContents();
    ShowQueueState(snapshot);
    for (int i = 0; i < int(elements.size()); ++i) {
        const TQueueMonitorSnapshot::TRow& element = elements[i];
        const qint32 inputChannels = element.values[0], outputChannels = element.values[1];
        const qint32 inputRate = element.values[2], outputRate = element.values[3];
        const int row = i + 2;
        m_table->setItem(row, 0, new QTableWidgetItem(element.key.Name()));
        if (!element.active)
            m_table->setItem(row, 1, CenteredItem(QStringLiteral("OFF")));
        if (element.internalMetering || element.externalMetering) {
            const QString text = element.internalMetering && element.externalMetering ? QStringLiteral("int/ext")
                                 : element.internalMetering                           ? QStringLiteral("int")
                                                                                      : QStringLiteral("ext");
            QTableWidgetItem* item = CenteredItem(text);
            item->setIcon(GetSkinIcon(QStringLiteral("led_blue 12")));
            m_table->setItem(row, 2, item);
        }
        m_table->setItem(row, 3, CenteredItem(QStringLiteral("%1 > %2").arg(inputChannels).arg(outputChannels)));
        // Equal rates show as one number, such as 48000; a converting element shows both, such as
        // 44100 -> 48000.
        m_table->setItem(row, 4,
                         CenteredItem(inputRate == outputRate
                                          ? QString::number(inputRate)
                                          : QStringLiteral("%1 -> %2").arg(inputRate).arg(outputRate)));
    }
    m_table->resizeColumnsToContents();
}

void TAudioQueueMonitorWindow::ShowQueueState(const TQueueMonitorSnapshot& snapshot)
{
    static const char* const kTexts[] = {"Nil", "Suspended", "Media Streaming", "Live Streaming"};
    static const char* const kIcons[] = {nullptr, "led_red 12", "led_green 12", "led_yellow 12"};
    const int state = snapshot.status;
    // Guards the lookups in both tables. Status 2 gives a bold "Media Streaming" with the green
    // icon; a value outside 0 to 3 gives a bold "Nil" without an icon.
    const bool known = state >= 0 && state <= 3;
    auto* item = new QTableWidgetItem(QString::fromLatin1(known ? kTexts[state] : "Nil"));
    if (state != 0) {
        if (known && kIcons[state])
            item->setIcon(GetSkinIcon(QString::fromLatin1(kIcons[state])));
        item->setFont(TAutoSetting_Fonts::GetFont(EFontId::Default, EFontVariant::Bold));
    }
    // The table takes ownership of the item and deletes the one that it replaces.
    m_table->setItem(0, 0, item);
}

void TAudioQueueMonitorWindow::closeEvent(QCloseEvent* event)
{
    gAudioQueueMonitorWindowStates[size_t(m_index)] = SaveWindowState();
    TMainWindow::closeEvent(event);
}

void OpenAudioQueueMonitorWindow(int index)
{
    auto* window = new TAudioQueueMonitorWindow(TMainWorkspace::Instance(), index);
    gAudioQueueMonitorWindows[size_t(index)] = window;
    window->RestoreWindowState(&gAudioQueueMonitorWindowStates[size_t(index)], nullptr);
    // Read again through the guarded pointer, so a window destroyed during the restore is not
    // touched.
    if (QPointer<TAudioQueueMonitorWindow> alive = gAudioQueueMonitorWindows[size_t(index)]) {
        QWidget* top = alive->window();
        // Clears just the minimized bit, so a restored maximized state is kept.
        top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
        top->show();
        top->raise();
    }
}

void ShowAudioQueueMonitorWindows()
{
    if (gAudioQueueMonitorWindows[0]) {
        ActivateWindowOf(gAudioQueueMonitorWindows[0]);
        return;
    }
    OpenAudioQueueMonitorWindow(0);
    if (gAudioQueueMonitorWindows[1])
        ActivateWindowOf(gAudioQueueMonitorWindows[1]);
    else
        OpenAudioQueueMonitorWindow(1);
}

void CloseAudioQueueMonitorWindows()
{
    for (size_t i = 0; i < 2; ++i) {
        // Recorded before the close, which may destroy the window and so null its pointer.
        gAudioQueueMonitorWindowVisible[i] = !gAudioQueueMonitorWindows[i].isNull();
        if (gAudioQueueMonitorWindows[i])
            gAudioQueueMonitorWindows[i]->close();
    }
}

void ReopenAudioQueueMonitorWindows()
{
    // An index whose window already exists is skipped, since opening it again would make a second
    // window and overwrite the pointer to the first.
    for (int i = 0; i < 2; ++i)
        if (gAudioQueueMonitorWindowVisible[size_t(i)] && !gAudioQueueMonitorWindows[size_t(i)])
            OpenAudioQueueMonitorWindow(i);
}
