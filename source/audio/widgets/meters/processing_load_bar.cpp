/*
 * Each tick drains the playback ring into a small array, and UpdateFromValues reduces it to its
 * peak. That peak feeds a slow average, drawn as the green bar, and a mark that jumps up at once
 * and decays step by step. A repaint is requested only when a drawn figure changes in thousandths.
 * Without new values the bar keeps its picture for half a second and then clears.
 */
#include "audio/widgets/meters/processing_load_bar.h"

#include "audio_engine/elements/playback_output_plugin.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "qtx/style/icons/pixmap_tools.h"

#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

constexpr int64_t kIdleAfter = 500'000'000; // ns
/// The playback queue's status while it is suspended; its values are not shown then.
constexpr qint32 kQueueSuspended = 1;

// The clock starts at the first call and is shared by all bars, so its values serve only for
// differences.
int64_t Now()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.nsecsElapsed();
}

} // namespace

TAudioProcessingLoadBar::TAudioProcessingLoadBar(QWidget* parent) : TLabelWithPixmapBackground(parent)
{
    ConnectMediator();
}

void TAudioProcessingLoadBar::ConnectMediator()
{
    // The mediator comes with the device layer, which the bar does not start; it connects once the layer exists.
    if (m_mediatorConnected)
        return;
    if (TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing()) {
        connect(mediator, &TAudioDeviceMediator::signalPlaybackQueueNewStatus, this, &TAudioProcessingLoadBar::_Reset);
        m_mediatorConnected = true;
    }
}

TAudioProcessingLoadBar::~TAudioProcessingLoadBar() = default;

void TAudioProcessingLoadBar::_Reset()
{
    m_load = 0;
    m_spanLoad = 0;
    m_drawnLoad = -1;
    m_drawnSpanLoad = -1;
    update();
}

void TAudioProcessingLoadBar::UpdateFromRing()
{
    // Tried again on each tick, since the mediator may not have existed at construction; once
    // connected, the call returns at once.
    ConnectMediator();
    // The ring holds at most ten values.
    double values[16];
    int count = 0;
    while (count < 16 && TPlaybackOutputPlugin::TakeProcessingLoad(values[count]))
        ++count;
    UpdateFromValues(values, count, Now());
}

void TAudioProcessingLoadBar::UpdateFromValues(const double* values, int count, int64_t now)
{
    if (count == 0) {
        if (!m_active)
            return;
        m_lastUpdateTime = now;
        if (now - m_lastValueTime < kIdleAfter)
            return;
        m_active = false;
        m_load = 0;
        m_spanLoad = 0;
        m_drawnLoad = -1;
        m_drawnSpanLoad = -1;
        update();
        return;
    }
    const double m = std::max(0.0, *std::max_element(values, values + count));
    m_lastUpdateTime = now;
    // The times and the active flag are set before the suspension test, so values arriving from a
    // suspended queue still hold off the idle clearing.
    m_lastValueTime = now;
    m_active = true;
    if (const TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing();
        mediator && mediator->m_playbackQueueStatus == kQueueSuspended)
        return;

    // With the factor 0.9, a steady peak of 0.5 moves the average from 0 to 0.05, then to 0.095.
    // The average itself is not capped at 1; only the shown load is.
    m_smoothedLoad = (1 - m_smoothingFactor) * m + m_smoothingFactor * m_smoothedLoad;
    m_load = std::min(1.0, m_smoothedLoad);
    if (m > m_spanLoad) {
        m_spanLoad = std::min(m, 1.0);
    } else if (m_spanLoad != 0) {
        // A mark of 0.8 falls to 0.72 and then 0.648 on quieter updates, and drops to 0 once it
        // would lie below the average.
        const double decayed = m_spanLoad * 0.9;
        m_spanLoad = decayed < m_load || decayed < 0.001 ? 0 : decayed;
    }
    const auto a = int32_t(m_load * 1000), b = int32_t(m_spanLoad * 1000);
    if (a == m_drawnLoad && b == m_drawnSpanLoad)
        return;
    m_drawnLoad = a;
    m_drawnSpanLoad = b;
    update();
}

void TAudioProcessingLoadBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_backgroundPixmap.isNull())
        DrawScalablePixmap(m_backgroundPixmap, p, rect(), m_sourceRect, m_margins);
    if (m_load == 0 && m_spanLoad == 0)
        return;
    const int w = width() - 6;
    // At a width of 106, w is 100 and a load of 0.25 fills the 25 columns from 3 to 27. At least
    // one column is lit while the mark is still decaying.
    const int n = std::max(1, int(m_load * w));
    p.fillRect(QRect(QPoint(3, 3), QPoint(n + 2, height() - 4)), QColor(0, 200, 0));
    if (m_spanLoad > 0.5) {
        p.setPen(QPen(QColor(200, 0, 0), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        const int x = int(w * m_spanLoad) + 3;
        p.drawLine(x, 4, x, height() - 4);
    }
}
