#pragma once

#include "base/core/ref_counted.h"
#include "qtx/style/wave/wave_style.h"
#include "wave/editor/wave_zoom.h"

#include <QImage>
#include <QMetaObject>
#include <QWidget>

#include <memory>

class TWave;
class TWavePhoto;

/// The waveform strip of the file browser: the whole of one audio file, with a time ruler when there is room, its
/// markers and a play cursor that follows playback; a click plays from there. It shows the file's open document, or
/// opens the file for itself. Everything is drawn into a cached image, rebuilt only when the size, the style or the
/// document changes. Main thread.
class TWavePreviewWidget : public QWidget {
    Q_OBJECT

public:
    explicit TWavePreviewWidget(QWidget* parent = nullptr);
    ~TWavePreviewWidget() override;

    /// Shows the audio file; a file that cannot be opened, or one of more than 64 channels, leaves the widget empty.
    void attachToWave(const QString& path);
    /// Lets go of the document, stopping its playback when it is the one playing.
    void detach();
    /// Plays the document from the position.
    void play(int64_t position, bool throughMasterSection);
    void rebuildImage();

    TWave* Wave() const { return m_wave.get(); }
    const QString& Path() const { return m_path; }
    void SetPath(const QString& path) { m_path = path; }
    int64_t PlayCursor() const { return m_playCursor; }
    int64_t HoverPosition() const { return m_hoverPosition; }
    const QImage& Image() const { return m_image; }
    /// The rows of the time ruler at the top of the image; empty without one.
    QRect RulerRect() const { return m_rulerRect; }
    /// The lanes of the last image, from the top.
    const QVector<QRect>& Lanes() const { return m_lanes; }
    /// The sample position of a column, clamped to the columns of the wave area.
    int64_t PositionOfColumn(int x) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int ColumnOf(int64_t position) const;
    void DrawRuler(QPainter& painter, const QRect& strip);
    void DrawLane(int channel, const QRect& lane, const QColor& colour);
    void DrawMarkers();
    QColor WaveColour() const;
    bool IsBuildingPeaks() const;

    QString m_path;
    QMetaObject::Connection m_dataChanged;
    int64_t m_playCursor = 0;
    int64_t m_hoverPosition = -1;
    TRef<TWave> m_wave;
    TWaveZoom m_zoom;
    std::unique_ptr<TWavePhoto> m_photo;
    QImage m_image;
    TWaveStyle m_style;
    QRect m_waveArea;
    QRect m_rulerRect;
    QVector<QRect> m_lanes;
    bool m_fullStrengthMarkers = true;
    bool m_styleChanged = false;
    bool m_throughMasterSection = true;
};
