/*
 * Holds the state from which one wave view is painted and hit-tested, and decides how much of it
 * each change makes stale. SetWave binds a wave and connects its signals, which fall into three
 * grades: cursor and selection changes just repaint, marker changes also mark the cached picture
 * dirty, and changes of samples, channels or format drop the cached peaks as well. UpdateZoning
 * derives the areas from widget size, style and channels, and does nothing until a wave is set.
 * Mouse moves are first reported as frame positions and then hit-tested for the pointer shape and
 * the marker tip.
 */
#include "wave/editor/wave_scene.h"

#include "audio/files/marks/edit_marks.h"
#include "audio/markers/marker_sequence.h"
#include "audio/values/wave_options.h"
#include "base/texts/time_texts.h"
#include "qtx/commands/mouse_observer.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/wave/wave_style.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_photo.h"
#include "wave/editor/wave_scene_cache.h"
#include "wave/mousetools/wave_magnets.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QToolTip>

TWaveScene::TWaveScene(QWidget* parent)
    : QWidget(parent), m_cache(std::make_unique<TWaveSceneCache>()), m_photo(std::make_unique<TWavePhoto>(-1)),
      m_magnets(std::make_unique<TWaveMagnetArray>(this)), m_mouseObserver(std::make_unique<TMouseObserver>(this))
{
    setProperty("_cm_DefaultFocus", true);
    // With these two attributes Qt does not clear the widget before painting, which avoids flicker
    // but obliges the paint code to cover every pixel it is asked for.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    setProperty("_cm_KeyModMouseMove", true);
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, Qt delivers moves only while a button is held, and the hover code handles
    // just the moves without one.
    setMouseTracking(true);
    m_widgetCursor.Set(SceneCursor("insert 32"));
    m_hotSpots.reserve(100);
}

// Defined here because the unique pointers need the complete types of the cache, photo, magnets
// and observer, which the header merely declares.
TWaveScene::~TWaveScene() = default;

const QCursor* TWaveScene::SceneCursor(const char* name)
{
    // Shared by the scenes of the process and not emptied, so a returned pointer stays valid. The
    // table has no lock and relies on use from the main thread.
    static QHash<QByteArray, QCursor*> cursors;
    QCursor*& cursor = cursors[QByteArray(name)];
    if (!cursor)
        cursor = new QCursor(MakeNamedCursor(QString::fromLatin1(name), 15, 15));
    return cursor;
}

const TWaveStyle& TWaveScene::Style() const
{
    return GetWaveStyle(m_host.colorScheme, m_host.viewIndex);
}

void TWaveScene::SetHostState(const TWaveSceneHostState& state)
{
    // Compared before the state is overwritten. The view index selects the style and the channel
    // layout, so a new one needs new zoning, while the other fields lead to a repaint alone.
    const bool newView = state.viewIndex != m_host.viewIndex;
    m_host = state;
    if (newView && m_wave)
        UpdateZoning();
    update();
}

int TWaveScene::CursorMode() const
{
    return int(Wave::Options()->waveEditCursorMode);
}

// The channels that an edit cursor or selection applies to, as one bit per channel. It is zero
// only without a wave or without channels.
uint64_t TWaveScene::EffectiveChannelMask() const
{
    if (!m_wave)
        return 0;
    const int count = m_wave->GetChannelCount();
    // Shifting a 64-bit value by 64 is undefined, hence the separate case. Two channels give
    // binary 11.
    const uint64_t all = count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
    if (CursorMode() == 1)
        return all;
    const uint64_t selected = all & m_wave->GetSelectedChannels();
    // Selected bits beyond the channel count are masked off first. In a stereo wave, a selection
    // of binary 10 stays as it is, while binary 100 leaves nothing and falls back to both
    // channels.
    return selected ? selected : all;
}

// Can be called again to change waves. A given state restores the view as it was saved; without
// one the channel flags start fresh and the ruler format comes from the defaults.
void TWaveScene::SetWave(TWave& wave, bool overview, const TWaveSceneMemento* state)
{
    std::optional<TWaveSceneMemento> local;
    if (state) {
        // A private copy, so that fitting the flags to this wave's channel count leaves the
        // caller's state alone.
        local = *state;
        fitChannelFlags(local->channelFlags, wave.GetChannelCount());
    }
    // The old connections go before the reference is replaced, since that may release the old
    // wave, and a surviving one could otherwise still reset this scene's caches.
    for (const auto& connection : m_waveConnections)
        disconnect(connection);
    m_waveConnections.clear();
    m_wave = TRef<TWave>(&wave);
    // Set before the zoning is computed below, because the style and the channel layout depend on
    // the view index.
    m_host.viewIndex = overview ? 1 : 0;
    m_waveConnections << connect(&wave, &TAudioObject::signalUpdatedChannels, this, [this] { _ForceUpdate(); })
                      << connect(&wave, &TAudioObject::signalUpdatedSampleRate, this, &TWaveScene::_UpdatedSampleRate)
                      << connect(&wave, &TAudioObject::signalUpdatedBitFormat, this, &TWaveScene::OnBitFormatChanged)
                      << connect(&wave, &TAudioObject::signalUpdatedSelectedRange, this, [this] { update(); })
                      << connect(&wave, &TAudioObject::signalNewCursorPosition, this, [this] { update(); })
                      << connect(&wave, &TAudioObject::signalMarkerUpdate, this,
                                 &TWaveScene::_ForceUpdateWithoutDataChange)
                      << connect(&wave, &TDocument::signalDataChanged, this, [this] { _ForceUpdate(); });
    m_channelFlags = local ? local->channelFlags : TChannelFlags();
    fitChannelFlags(m_channelFlags, wave.GetChannelCount());
    m_timeRulerFormat = local      ? local->timeRulerFormat
                        : overview ? TAutoSetting_TimeRulerFormat::WaveAlternative()
                                   : TAutoSetting_TimeRulerFormat::WaveMain();
    // A saved or default format may carry the rate of another wave, so the time base is corrected
    // after the format has been chosen.
    m_sampleRate = wave.GetSamplePattern().sampleRate;
    m_timeRulerFormat.timeBase.sampleRate = m_sampleRate;
    OnBitFormatChanged();
    if (local) {
        m_visible[0] = local->visibleRange[0];
        m_visible[1] = local->visibleRange[1];
        m_host.verticalZoom[int(m_displayType)] = local->verticalZoom;
        update();
        emit signalSceneZoomingY();
        SetDisplayType(EWaveDisplayType(local->displayType));
        // The range was assigned just above, so a difference means that a receiver of the signals
        // in between has moved it, and that has to be announced.
        if (m_visible[0] != local->visibleRange[0] || m_visible[1] != local->visibleRange[1])
            emit signalNewVisibleRange();
    }
    m_host.editIndicators = overview ? gEditMarkDefaults.forceEditMarksVisibleForOverView
                                     : gEditMarkDefaults.forceEditMarksVisibleForMainView;
    UpdateZoning();
}

void TWaveScene::OnBitFormatChanged()
{
    if (!m_wave)
        return;
    const TSamplePattern& pattern = m_wave->GetSamplePattern();
    const int depth = pattern.DepthCode();
    // Bits are rounded up to whole bytes: 12 bits take 2 and 24 bits take 3, so a 24-bit stereo
    // frame has 6. A negative depth code counts as 4 bytes per sample.
    const int bytes = depth < 0 ? 4 : (depth + 7) / 8;
    m_bytesPerFrame = bytes * m_wave->GetChannelCount();
    m_cache->setDirty();
    m_fullRedraw = true;
    // The photo recognises its content by sample range, so without the reset the peaks of the old
    // samples could be reused for the same range.
    m_photo->ResetRange();
    update();
    UpdateZoning();
    update();
}

void TWaveScene::SetDisplayType(EWaveDisplayType type)
{
    // TODO(wave): the spectrogram, wavelet and loudness displays; their data holders and spectrum selector.
    m_displayType = type;
    emit signalNewDisplayType();
}

void TWaveScene::UpdateZoning()
{
    if (!m_wave)
        return;
    // The loudness display has a single row whatever the channel count.
    const int n = m_displayType == EWaveDisplayType::Loudness ? 1 : m_wave->GetChannelCount();
    const int layout = int(m_wave->GetSamplePattern().channels.layout);
    // Rebuilt only when the layout or the number of rows differs, so that a mere resize keeps the
    // flags of each channel. The comparison needs the previous layout and therefore precedes the
    // assignment below.
    if (m_zoning.layoutId != layout || m_channelFlags.size() != n)
        m_channelFlags = makeChannelFlags(n);
    m_zoning.layoutId = layout;
    m_zoning.left = 0;
    m_zoning.top = 0;
    m_zoning.right = width();
    m_zoning.bottom = height();
    const TWaveStyle& style = Style();
    m_zoning.rulerHeight = m_zoning.rulerLineHeight = 0;
    // Mode 0 has no ruler and mode 1 a single text line. Other modes add space below the line: a
    // font height of 13 gives a line of 15 and a ruler of 15 + 60 / 3 = 35 pixels.
    if (style.tru.mod != 0) {
        const int font = TAutoSetting_Fonts::GetFontMetrics(EFontId(style.tru.fon)).height();
        m_zoning.rulerLineHeight = int16_t(font + 2);
        m_zoning.rulerHeight =
            style.tru.mod == 1 ? m_zoning.rulerLineHeight : int16_t(m_zoning.rulerLineHeight + (5 * font - 5) / 3);
    }
    // The channels start below the ruler. The edges have to be final before layoutChannels divides
    // the area.
    m_zoning.top += m_zoning.rulerHeight;
    m_zoning.labelLeft = m_zoning.labelTop = m_zoning.labelRight = m_zoning.labelBottom = 0;
    m_zoning.bandHeight = m_zoning.secondBandHeight = m_zoning.leftZoneWidth = m_zoning.rightZoneWidth = 0;
    m_zoning.startEdgeX = m_zoning.endEdgeX = -1;
    m_zoning.layoutChannels(m_channelFlags, IsOverview() ? 1 : 5);
    emit signalNewZoning();
}

void TWaveScene::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A widget without area keeps its last zoning.
    if (width() >= 1 && height() >= 1)
        UpdateZoning();
}

void TWaveScene::ForceUpdate(EChangeScope change)
{
    _ForceUpdate(change);
}

void TWaveScene::_ForceUpdate(EChangeScope change)
{
    m_cache->setDirty();
    // TODO(wave): drop the spectrogram, wavelet and loudness caches on kChangeData once those displays exist.
    Q_UNUSED(change)
    m_fullRedraw = true;
    // Goes further than the marker update below, which keeps the peaks because the samples are
    // unchanged.
    m_photo->ResetRange();
    update();
    UpdateZoning();
    update();
}

void TWaveScene::_ForceUpdateWithoutDataChange()
{
    m_cache->setDirty();
    update();
}

void TWaveScene::_UpdatedSampleRate()
{
    if (m_wave)
        m_sampleRate = m_wave->GetSamplePattern().sampleRate;
    // The ruler format holds its own copy of the rate, which would otherwise go on converting
    // frames with the old one.
    m_timeRulerFormat.timeBase.sampleRate = m_sampleRate;
    _ForceUpdate();
}

bool TWaveScene::event(QEvent* e)
{
    // Without a zoom there is no way to turn a pixel into a frame. The position is reported here,
    // ahead of the normal dispatch, so it also goes out during drags, when the hover code stays
    // idle.
    if (m_zoom.IsSet()) {
        if (e->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(e);
            // Left of the wave's start the position is held at frame 0, which leaves -1 free to
            // mean that the pointer has gone.
            const frame_t frame = std::max<frame_t>(0, Mapping().FrameAt(std::round(move->localPos().x())));
            emit signalMouseFramePosition(this, frame, int(std::round(move->localPos().y())));
        } else if (e->type() == QEvent::Leave) {
            emit signalMouseFramePosition(this, -1, -1);
        }
    }
    return QWidget::event(e);
}

void TWaveScene::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_zoom.IsSet())
        return;
    // While a button is down or a mouse action runs, hovering must not replace the pointer shape
    // of the tool at work.
    if (e->buttons() != Qt::NoButton || m_mouseObserver->CurrentAction())
        return;
    UpdateHover(e->pos(), true);
}

void TWaveScene::UpdateHover(QPoint pos, bool fromMouseMove)
{
    if (!rect().contains(pos))
        return;
    const TWaveSceneHit hit = hitTest(pos);
    if (hit.cursorShape == Qt::CustomCursor && hit.cursor)
        m_widgetCursor.Set(hit.cursor);
    else
        m_widgetCursor.Set(Qt::CursorShape(hit.cursorShape));
    // The tip appears over the marker's symbol only, and the id is looked up again so that a
    // marker no longer in the wave shows none.
    if (hit.marker && (hit.kind & TWaveSceneHit::kMarkerSymbol) && m_wave &&
        m_wave->GetMarkers().FindIteratorById(hit.marker->Id())) {
        QString text = MarkerLabel(hit.marker->Name(), hit.marker->Position());
        if (!hit.marker->Data().comment.isEmpty())
            text += "\n" + hit.marker->Data().comment.left(200);
        // TODO(qtx): the application's popup text, with its options 800 and 0.
        QToolTip::showText(mapToGlobal(pos), text, this);
    }
    // TODO(wave): the spectral tool tip once spectral editing exists.
    Q_UNUSED(fromMouseMove)
}

QString TWaveScene::MarkerLabel(const QString& name, frame_t position) const
{
    // The offset moves the time origin, so the label agrees with the ruler. A marker called Intro
    // reads as its name followed by the time in parentheses, an unnamed one as the time alone.
    const QString time = TimeToQString(TTimeFlags(m_timeRulerFormat.formatFlags), m_timeRulerFormat.timeBase, 0,
                                       double(position + m_timeRulerFormat.offset));
    return name.isEmpty() ? time : name + " (" + time + ")";
}

void TWaveScene::SetSnapIndicator(int x, uint64_t channelMask)
{
    m_snapX = x;
    m_snapChannels = channelMask;
    update();
}

void TWaveScene::SetRangeGuides(frame_t start, frame_t end)
{
    if (end < start)
        SetIndicatorMarks({}, {});
    else
        SetIndicatorMarks({start}, {end + 1});
}

void TWaveScene::SetShowMainRange(bool show)
{
    if (m_showMainRange == show)
        return;
    m_showMainRange = show;
    update();
}

// The lists are sorted separately, so entries with the same index need not belong to the same
// range. Sorting works on the scene's copies and leaves the caller's lists as they are.
void TWaveScene::SetIndicatorMarks(const QVector<frame_t>& starts, const QVector<frame_t>& ends)
{
    m_startMarks = starts;
    m_endMarks = ends;
    std::sort(m_startMarks.begin(), m_startMarks.end());
    std::sort(m_endMarks.begin(), m_endMarks.end());
    update();
}

void TWaveScene::SetRangeSelectionRunning(bool running, int64_t anchor)
{
    m_rangeSelectionRunning = running;
    // The anchor is stored even when the selection stops, but RangeSelectionAnchor answers 0 while
    // none is running.
    m_rangeSelectionAnchor = anchor;
    update();
}

// The counterpart of the state that SetWave accepts. Of the four vertical zooms it keeps the one
// for the current display type.
TWaveSceneMemento TWaveScene::GetMemento() const
{
    TWaveSceneMemento memento;
    memento.visibleRange[0] = m_visible[0];
    memento.visibleRange[1] = m_visible[1];
    memento.displayType = int(m_displayType);
    memento.channelFlags = m_channelFlags;
    memento.verticalZoom = m_host.verticalZoom[int(m_displayType)];
    memento.editIndicators = m_host.editIndicators;
    memento.timeRulerFormat = m_timeRulerFormat;
    return memento;
}

void TWaveScene::SetTimeRulerFormat(const TTimeRulerFormat& format)
{
    m_timeRulerFormat = format;
    // The rate always comes from the wave, so a format taken from another scene or from the
    // defaults cannot bring a foreign one along.
    m_timeRulerFormat.timeBase.sampleRate = m_sampleRate;
    update();
}
