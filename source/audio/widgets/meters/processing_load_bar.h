#pragma once

#include "qtx/style/painting/label_with_pixmap_background.h"

#include <cstdint>
#include <functional>

/// The small bar of the transport bar that shows how much of the real time playback processing takes: green for the
/// smoothed average, a thin red mark for the latest span when it is above one half. The owner calls UpdateFromRing on
/// each tick of its display refresh; a change of the playback queue's status clears the bar. Main thread.
class TAudioProcessingLoadBar : public TLabelWithPixmapBackground {
    Q_OBJECT

public:
    explicit TAudioProcessingLoadBar(QWidget* parent = nullptr);
    ~TAudioProcessingLoadBar() override;

    /// Takes the load values that playback produced since the last call.
    void UpdateFromRing();
    /// The same with the values given, for a source other than the playback ring. `now` is in nanoseconds.
    void UpdateFromValues(const double* values, int count, int64_t now);

    double Load() const { return m_load; }
    double SpanLoad() const { return m_spanLoad; }
    bool IsActive() const { return m_active; }

public slots:
    void _Reset();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ConnectMediator();

    bool m_mediatorConnected = false;
    double m_load = 0;
    double m_spanLoad = 0;
    int32_t m_drawnLoad = -1;
    int32_t m_drawnSpanLoad = -1;
    double m_smoothedLoad = 0;
    double m_smoothingFactor = 0.9;
    int64_t m_lastValueTime = 0;
    int64_t m_lastUpdateTime = 0;
    bool m_active = false;
};
