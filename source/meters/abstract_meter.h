#pragma once
#include "audio/values/sample_pattern.h"
#include <QByteArray>
#include <QRecursiveMutex>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <vector>

class TAudioMeterManager;

/// The monitoring mode: what the meters follow. Single bits.
enum class EModeMonitoring : qint32 {
    None = 0,
    Playback = 1,
    AudioInput = 2,
    EditCursor = 4,
    AudioSelection = 8,
    Freeze = 16,
    FileRendering = 32,
};

/// Positions of a block's first frame.
struct TStreamTimestamp {
    qint64 first = 0;
    qint64 second = 0;
};

/// One channel of a meter's channel list, by which meters group, pair and label what they show.
struct TMeterChannelEntry {
    qint32 group = 0;
    qint32 pairNumber = -1; ///< -1 when the channel is not one of a pair.
    qint32 side = 0;        ///< 0 first, 1 second in its group.
    bool paired = false;
    QString name;
};
using TMeterChannels = std::vector<TMeterChannelEntry>;

/// Rebuilds the list from the channel count and layout of a stream; channels that the layout does not describe get
/// no entry.
void BuildMeterChannels(TMeterChannels& out, const TSamplePattern& format);
/// Rebuilds the list from a channel mask: pairs of bits are pairs of channels, named "#1", "#2"...
void BuildMeterChannelsFromMask(TMeterChannels& out, quint64 mask);

/// The widget that shows a meter. Only what the display tick needs of it is here.
class TAbstractMeterPane : public QWidget {
public:
    using QWidget::QWidget;
    /// True once the pane has been laid out.
    bool IsReady() const { return m_ready; }
    void SetReady(bool ready) { m_ready = ready; }
    /// Restores the floating size for the channel grouping when the format changed, and clears the flag.
    virtual void UpdateGeometryForFormat(bool& formatChanged) { formatChanged = false; }
    virtual void RequestRepaint() { update(); }
    /// Runs before the last of the trailing repaints after a change.
    virtual void OnIdle() {}
    /// Marks the layout as out of date; a meter's Reset calls it.
    void InvalidateLayout() { m_layoutValid = false; }
    bool IsLayoutValid() const { return m_layoutValid; }

private:
    bool m_ready = false;
    bool m_layoutValid = false;
};

/// The analysis half of every meter and scope. The manager feeds it audio on the meter thread and ticks its display
/// on the main thread. Lock order: the manager's lock, then resetLock, then dataLock.
class TAbstractMeter {
public:
    static constexpr double kChangedSignature = 3.141592653589793;

    TAbstractMeter(const QByteArray& name, TAudioMeterManager* manager, bool kindFlag, TAbstractMeterPane* pane);
    virtual ~TAbstractMeter();
    Q_DISABLE_COPY_MOVE(TAbstractMeter)

    /// Analyses one planar block; null channels with 0 frames mark the end of a stream. Called with the manager's
    /// lock held; touches no widget.
    virtual void ProcessAudio(const double* const* channels, qint32 offset, qint32 frames,
                              TStreamTimestamp timestamp) = 0;
    /// Moves results to the display, on the main thread under both locks; returns a signature that changes whenever
    /// the picture does (kChangedSignature means changed in any case).
    virtual double UpdateDisplay(qint64 position, qint64 secondPosition, qint32 elapsedMs) = 0;
    /// Takes over the manager's format, mode and channel list and starts afresh.
    virtual void Reset(bool repaint) = 0;
    virtual void DiscardPending() = 0;
    virtual qint32 GetCursorWindowLength() { return 0; }
    virtual void Freeze() {}
    virtual bool IsLevelTypeMeter() = 0;

    /// The display tick, every 40 ms on the main thread.
    void Tick(qint64 position, qint64 secondPosition, qint32 elapsedMs);

    TAudioMeterManager* Manager() const { return manager; }
    TAbstractMeterPane* Pane() const { return pane; }
    const QByteArray& Name() const { return name; }
    bool KindFlag() const { return kindFlag; }

    // Written by the manager under its lock, by the analysing thread and by the tick; see the tick for their use.
    bool formatChanged = false;
    qint32 updatePending = 0;

protected:
    /// What every Reset does first, with dataLock held by the caller: copies the manager's stream description.
    void TakeOverStreamDescription();

    TAudioMeterManager* const manager;
    QRecursiveMutex resetLock;
    QRecursiveMutex dataLock;
    TSamplePattern format{{}, {0, 0, EChannelLayout::None, true}, 0};
    TAbstractMeterPane* const pane;
    const QByteArray name;
    qint32 pixelRatio = 1;
    qint32 idleTicks = 0;
    TMeterChannels channels;
    double lastSignature = 0.0;
    EModeMonitoring mode = EModeMonitoring::None;
    const bool kindFlag;

    friend class TAudioMeterManager;
};
