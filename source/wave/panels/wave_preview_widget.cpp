/*
 * Draws one audio document into a cached image and paints the cursors over it on each repaint.
 * attachToWave finds or opens the document, subscribes to its data changes and play position, then
 * calls rebuildImage, which settles the layout and m_zoom before the ruler, lanes and markers are
 * drawn with them. ColumnOf and PositionOfColumn convert through that same m_zoom, so painting and
 * mouse handling share one scale. Pressing and dragging move a hover position, and releasing turns
 * it into a play position. detach undoes the subscriptions, and runs before a new attachment, on
 * quitting and on destruction.
 */
#include "wave/panels/wave_preview_widget.h"

#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio_io/connections/audio_device_mediator.h"
#include "audio_io/playback/playback_control.h"
#include "base/core/exception.h"
#include "base/texts/time_texts.h"
#include "qtx/application/application.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/style/painting/paint_helpers.h"
#include "wave/document/wave.h"
#include "wave/document/wave_factory.h"
#include "wave/editor/wave_photo.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxPreviewChannels = 64;
// An exclusive limit: 49 markers are drawn opaque, 50 at half opacity.
constexpr int kFullStrengthMarkerLimit = 50;
constexpr int kRulerHeight = 10;
constexpr int kTriangle = 5;

/// The waveform colour in grey, while peaks are still being made.
QColor Grey(const QColor& colour)
{
    // The weights add up to 32, so white stays 255 and pure green (0, 255, 0) becomes 16 * 255 /
    // 32 = 127.
    const int grey = (11 * colour.red() + 16 * colour.green() + 5 * colour.blue()) / 32;
    return QColor(grey, grey, grey, colour.alpha());
}

/// A step between the ruler's ticks that keeps them at least `minimumPixels` apart: 1, 2 or 5 times a power of ten
/// seconds.
double TickStep(double secondsPerPixel, int minimumPixels)
{
    // At 0.03 seconds per pixel and 80 pixels, least is 2.4; the search climbs by decades from a
    // millisecond to 1, 2, 5 and returns 5.
    const double least = secondsPerPixel * minimumPixels;
    double step = 0.001;
    while (true)
        for (const double factor : {1.0, 2.0, 5.0})
            if (step * factor >= least)
                return step * factor;
            else if (factor == 5.0)
                step *= 10;
}

} // namespace

TWavePreviewWidget::TWavePreviewWidget(QWidget* parent) : QWidget(parent), m_style(GetWaveStyle(0, 0))
{
    setMinimumHeight(22);
    setMouseTracking(false);
    // Quitting drops the document and its playback while the application object still exists; the
    // destructor's later detach then finds no document.
    if (TApplication* application = TApplication::GetInstance())
        connect(application, &TApplication::signalAboutToQuit_0, this, &TWavePreviewWidget::detach);
    // TODO(audio): a progress bar with a cancel button while a file is opened for the preview, once opening reports
    // its progress.
}

TWavePreviewWidget::~TWavePreviewWidget()
{
    detach();
}

void TWavePreviewWidget::attachToWave(const QString& path)
{
    // The argument may be the reference returned by Path(), which detach clears. The copy survives
    // that, and storing it in m_path makes such a reference readable again below.
    const QString kept = path;
    detach();
    m_path = kept;
    TDocManager* manager = TDocManager::GetInstance();
    TRef<TWave> wave(manager ? qobject_cast<TWave*>(manager->FindDocument(WaveFactory(), path)) : nullptr);
    if (!wave) {
        try {
            wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
        } catch (const TException&) {
            // A file that cannot be previewed leaves the strip empty.
        }
    }
    // m_path keeps the requested path here, although no document is attached.
    if (!wave || wave->GetChannelCount() > kMaxPreviewChannels)
        return;
    m_wave = wave;
    // The handle is kept because detach disconnects exactly this lambda, which captures the widget
    // and must not outlive the attachment.
    m_dataChanged = connect(m_wave.get(), &TDocument::signalDataChanged, this, [this] {
        if (m_photo)
            m_photo->ResetRange();
        rebuildImage();
        update();
    });
    // TODO(audio): build the peak files of the document's audio files when its format keeps them beside the files.
    m_wave->AddPositionListener(this, [this](int64_t position) {
        // The cursor is not part of the cached image, so following playback costs a repaint but no
        // rebuild.
        m_playCursor = position;
        update();
    });
    m_fullStrengthMarkers = m_wave->GetMarkers().Count() < kFullStrengthMarkerLimit;
    if (m_photo)
        m_photo->ResetRange();
    rebuildImage();
    update();
    m_playCursor = 0;
}

void TWavePreviewWidget::detach()
{
    m_path.clear();
    if (m_wave) {
        // The subscriptions and the playback are ended while m_wave still points to the document,
        // since each of these calls needs it. With no document attached the block is skipped,
        // which makes a second detach harmless.
        disconnect(m_dataChanged);
        m_wave->RemovePositionListeners(this);
        if (TAudioDeviceMediator::Instance().isPlayingDocument(m_wave.get()))
            GlobalPlayStop(m_wave.get());
        m_wave = nullptr;
    }
    m_photo.reset();
    m_image = QImage();
    m_lanes.clear();
    m_rulerRect = QRect();
    update();
}

void TWavePreviewWidget::play(int64_t position, bool throughMasterSection)
{
    m_throughMasterSection = throughMasterSection;
    if (!m_wave)
        return;
    // TODO(audio_io): play around the master section when asked to, once a play request carries that choice.
    TPlaybackRequest request;
    request.kind = TPlaybackRequest::kFromPosition;
    request.position = std::max<int64_t>(0, position);
    m_wave->StartPlayback(request);
}

int TWavePreviewWidget::ColumnOf(int64_t position) const
{
    // m_zoom holds one of two scales: whole samples per pixel when zoomed out, otherwise pixels
    // per sample. At 100 samples per pixel, position 1050 falls in column 10.
    if (m_zoom.wholeSamplesPerPixel != 0)
        return int(position / m_zoom.wholeSamplesPerPixel);
    return int(position * m_zoom.pixelsPerSample);
}

int64_t TWavePreviewWidget::PositionOfColumn(int x) const
{
    x = std::clamp(x, 2, std::max(2, width() - 3));
    if (m_zoom.wholeSamplesPerPixel != 0)
        return int64_t(x) * m_zoom.wholeSamplesPerPixel;
    // Rounds up to the first sample starting at or after the column: at 4 pixels per sample,
    // column 8 gives sample 2 and column 9 gives sample 3.
    return m_zoom.pixelsPerSample > 0 ? (int64_t(x) + m_zoom.pixelsPerSample - 1) / m_zoom.pixelsPerSample : 0;
}

QColor TWavePreviewWidget::WaveColour() const
{
    const QColor colour = m_style.Channel(0).wav.nor;
    return IsBuildingPeaks() ? Grey(colour) : colour;
}

bool TWavePreviewWidget::IsBuildingPeaks() const
{
    // Both ends are excluded: a progress of exactly 0 or 1 counts as not building, and so does
    // having no document.
    const float progress = m_wave ? m_wave->GetPeakProgress() : 0;
    return progress > 0 && progress < 1;
}

void TWavePreviewWidget::rebuildImage()
{
    if (!m_wave)
        return;
    // Allocated in device pixels; the ratio set below lets the drawing code keep using widget
    // coordinates. A widget without area gives a null image and ends the rebuild.
    m_image = QImage(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    m_lanes.clear();
    m_rulerRect = QRect();
    if (m_image.isNull())
        return;
    m_image.setDevicePixelRatio(devicePixelRatioF());
    m_image.fill(Qt::transparent);
    // Both corners are inclusive: a widget 200 pixels wide has wave columns 2 to 197.
    m_waveArea = QRect(QPoint(2, 0), QPoint(width() - 3, height() - 1));
    // An empty document counts as one sample, which keeps the fitted zoom defined.
    const int64_t length = std::max<int64_t>(1, m_wave->GetLength());
    m_zoom = TWaveZoom::Fit(length, std::max(1, width() - 3), 1.0);
    if (!m_photo)
        m_photo = std::make_unique<TWavePhoto>(-1);

    QPainter painter(&m_image);
    const int h = m_waveArea.height();
    // Below 44 rows a file of several channels gets a single lane, showing its first channel.
    const bool twoLanes = m_wave->GetChannelCount() > 1 && h >= 44;
    // The ruler needs more height with two lanes: a stereo file 60 rows high gets two lanes and no
    // ruler, a mono file of that height gets one.
    if (h >= (twoLanes ? 89 : 45)) {
        m_rulerRect = QRect(m_waveArea.left(), m_waveArea.top(), m_waveArea.width(), kRulerHeight);
        DrawRuler(painter, m_rulerRect);
        m_waveArea.setTop(m_waveArea.top() + kRulerHeight - 1);
        m_waveArea.setBottom(m_waveArea.bottom() - 1);
    }
    // A paint device takes one active painter at a time, and DrawLane and DrawMarkers open their
    // own on the same image.
    painter.end();
    const QColor colour = WaveColour();
    if (twoLanes) {
        // The lanes share the middle row and are equally high. In a stereo widget 100 rows high
        // the area is rows 9 to 98, middle is 53, and the lanes are 9 to 53 and 53 to 97.
        const int middle = m_waveArea.top() + (m_waveArea.height() + 1) / 2 - 1;
        m_lanes = {QRect(QPoint(m_waveArea.left(), m_waveArea.top()), QPoint(m_waveArea.right(), middle)),
                   QRect(QPoint(m_waveArea.left(), middle), QPoint(m_waveArea.right(), 2 * middle - m_waveArea.top()))};
    } else {
        m_lanes = {m_waveArea};
    }
    for (int lane = 0; lane < m_lanes.size(); ++lane)
        DrawLane(lane, m_lanes[lane], colour);
    DrawMarkers();
    update();
}

void TWavePreviewWidget::DrawRuler(QPainter& painter, const QRect& strip)
{
    const int rate = std::max(1, m_wave->GetSamplePattern().sampleRate);
    TTimeContext context;
    context.sampleRate = rate;
    painter.setPen(m_style.Channel(0).cax);
    QFont font = painter.font();
    font.setPixelSize(kRulerHeight - 1);
    painter.setFont(font);
    const double secondsPerPixel = m_zoom.samplesPerPixel / rate;
    // Labels are written to the right of their ticks, and 80 pixels between ticks leaves them
    // room.
    const double step = TickStep(secondsPerPixel, 80);
    const double end = double(m_wave->GetLength()) / rate;
    for (double seconds = 0; seconds <= end; seconds += step) {
        const int x = ColumnOf(int64_t(std::llround(seconds * rate)));
        if (x > strip.right())
            break;
        painter.drawLine(x, strip.top(), x, strip.bottom());
        painter.drawText(QRect(x + 2, strip.top() - 1, 200, kRulerHeight + 1), Qt::AlignLeft | Qt::AlignVCenter,
                         TimeToQString(TimeFlags::kClockToMilliseconds, context, 0, seconds * rate));
    }
}

void TWavePreviewWidget::DrawLane(int channel, const QRect& lane, const QColor& colour)
{
    TPhotoColumns columns;
    int capacity = 0;
    const int channels = std::min(m_wave->GetChannelCount(), 2);
    const int last = lane.width();
    // Peaks for up to two channels are requested on each call through the shared m_photo; this
    // lane then reads only its own channel's columns.
    buildWavePhoto(*m_photo, *m_wave, channels, m_zoom, 0, std::max<int64_t>(0, m_wave->GetLength() - 1), columns,
                   capacity);
    if (channel >= columns.size() || !columns[channel])
        return;
    QPainter painter(&m_image);
    painter.setPen(colour);
    const double middle = (lane.top() + lane.bottom()) / 2.0;
    // A peak of 2048 reaches 0.4 of the lane height from the middle: 18 rows in a lane of 45.
    // Larger values are held at the lane's edge by the clamp in row.
    const double scale = lane.height() * 0.4 / 2048.0;
    const auto row = [&](float value) { return std::clamp(int(middle - value * scale), lane.top(), lane.bottom()); };
    for (int x = 0; x < std::min(last, capacity); ++x) {
        const TPeakPair peak = ReadPeakColumn(columns[channel][x]);
        painter.drawLine(lane.left() + x, row(peak.max), lane.left() + x, row(peak.min));
    }
}

void TWavePreviewWidget::DrawMarkers()
{
    if (!m_waveArea.isValid())
        return;
    QPainter painter(&m_image);
    painter.setOpacity(m_fullStrengthMarkers ? 1.0 : 0.5);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int top = 0;
    for (const TMarkerRef& marker : m_wave->GetMarkers()) {
        const int x = ColumnOf(marker->Position());
        if (x < 0 || x > m_waveArea.right())
            continue;
        const QColor colour = TMarker::KindColor(marker->Type());
        painter.setPen(colour);
        painter.drawLine(x, 0, x, height() - 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        const TMarkerKinds kind = KindMask(marker->Type());
        // An end marker gets only the left triangle and a start marker only the right one; a kind
        // in neither mask gets both, which join into one symmetric head.
        if (!(kind & kEndKinds))
            painter.drawPolygon(QPolygon({QPoint(x, top), QPoint(x + kTriangle, top), QPoint(x, top + kTriangle)}));
        if (!(kind & kStartKinds))
            painter.drawPolygon(QPolygon({QPoint(x, top), QPoint(x - kTriangle, top), QPoint(x, top + kTriangle)}));
    }
}

bool TWavePreviewWidget::event(QEvent* event)
{
    // Only noted here; the next paintEvent reloads the style, so several changes in a row cost one
    // rebuild.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        m_styleChanged = true;
    if (event->type() == QEvent::Enter) {
        // TODO(qtx): the shuttle cursor of the wave editor, once the stock cursors have it.
        if (m_wave && !IsBuildingPeaks())
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
    return QWidget::event(event);
}

void TWavePreviewWidget::paintEvent(QPaintEvent*)
{
    // rebuildImage does nothing without a document, so the image is cleared first and the strip
    // then shows just the background.
    if (m_styleChanged) {
        m_style = GetWaveStyle(0, 0);
        m_image = QImage();
        rebuildImage();
        m_styleChanged = false;
    }
    QPainter painter(this);
    painter.fillRect(rect(), m_style.Channel(0).bac.nor);
    if (m_wave && !m_image.isNull()) {
        painter.drawImage(0, 0, m_image);
        const auto cursorLine = [&](int64_t position, const QColor& colour) {
            const int x = ColumnOf(position);
            if (x < 0 || x > width() - 1)
                return;
            painter.fillRect(QRect(x, 0, std::max(1, m_style.cw), height() - 1), colour);
        };
        // Painted before the play cursor, which therefore stays on top where they meet; -1 means
        // no hover position.
        if (m_hoverPosition >= 0)
            cursorLine(m_hoverPosition, m_style.cpc.darker(110));
        cursorLine(m_playCursor, m_style.cpc);
    }
    DrawInnerShadowFrame(painter, palette().color(QPalette::Dark), rect(), true, false);
}

void TWavePreviewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_wave)
        rebuildImage();
}

void TWavePreviewWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_waveArea.isValid()) {
        m_hoverPosition = PositionOfColumn(event->pos().x());
        update();
    }
}

void TWavePreviewWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Compares the whole button set, so dragging with a second button held down does not move the
    // hover line.
    if (!m_wave || IsBuildingPeaks() || event->buttons() != Qt::LeftButton)
        return;
    m_hoverPosition = PositionOfColumn(event->pos().x());
    update();
}

void TWavePreviewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_wave)
        return;
    m_playCursor = PositionOfColumn(event->pos().x());
    m_hoverPosition = -1;
    TPlaybackControl* control = TPlaybackControl::Instance();
    // A document already playing is moved to the new place rather than started again; otherwise
    // playback starts with the last routing choice given to play.
    if (control && TAudioDeviceMediator::Instance().isPlayingDocument(m_wave.get()))
        RelocatePlayback(*control, m_playCursor);
    else
        play(m_playCursor, m_throughMasterSection);
    update();
}
