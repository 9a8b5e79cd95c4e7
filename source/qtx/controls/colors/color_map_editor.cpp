/*
 * Holds a colour map as a set of marker widgets and converts between their pixels and the
 * positions of the stops. SetColorMap replaces the markers and PlaceCursor puts them on the track.
 * In the other direction a moved or new marker gets its position from UpdateCursorPosition, after
 * which CursorsChanged restores the order, redraws the gradient and labels and emits the signal.
 * The range is derived from the markers on demand, so code that moves one reads the range first.
 * Single stops can also be written to and read from a tagged stream.
 */
#include "qtx/controls/colors/color_map_editor.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/controls/colors/color_map_strips.h"

#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

/// Each end of the track keeps this much room, so that the end markers fit.
constexpr int kTrackMargin = 6;
/// Half a marker's extent along the axis.
constexpr int kHalfCursor = 4;

void SortByPosition(TColorMap& map)
{
    std::sort(map.begin(), map.end(),
              [](const TColorMapEntry& a, const TColorMapEntry& b) { return a.position < b.position; });
}

// Does not need sorted input, which lets CreateGradientImage take stops in any order. An empty map
// gives the range 0 to 0.
std::pair<double, double> RangeOf(const TColorMap& map)
{
    if (map.isEmpty())
        return {0, 0};
    const auto [low, high] =
        std::minmax_element(map.begin(), map.end(),
                            [](const TColorMapEntry& a, const TColorMapEntry& b) { return a.position < b.position; });
    return {low->position, high->position};
}

/// The relative place of a position in the range; a range without extent puts everything at its start.
double RelativePlace(double position, double minimum, double maximum)
{
    // Position 15 in the range 10 to 20 gives 0.5. The comparison also prevents a division by zero
    // when all stops share one position.
    return maximum > minimum ? (position - minimum) / (maximum - minimum) : 0.0;
}

} // namespace

void WriteColorMapEntry(const TColorMapEntry& entry, TTaggedOutputStream& stream, const char* chunk, int index)
{
    stream.OpenChunk(chunk, index);
    stream.WriteDouble(entry.position, "pos");
    // The cast keeps the bit pattern, and reading casts it back. Opaque red, 0xFFFF0000, is
    // therefore stored as a negative number.
    stream.WriteInt32(int32_t(entry.color.rgba()), "col");
    stream.CloseChunk();
}

bool ReadColorMapEntry(TColorMapEntry& entry, TTaggedInputStream& stream, const char* chunk, int index)
{
    if (!stream.EnterChunk(chunk, index))
        return false;
    entry.position = stream.ReadDouble(0.0, "pos");
    entry.color = QColor::fromRgba(QRgb(stream.ReadInt32(int32_t(entry.color.rgba()), "col")));
    stream.LeaveChunk();
    return true;
}

TColorMapEditor::TColorMapEditor(QWidget* parent, Qt::Orientation orientation)
    : QWidget(parent), m_orientation(orientation)
{
    const bool horizontal = orientation == Qt::Horizontal;
    QBoxLayout* layout = nullptr;
    if (horizontal) {
        setMinimumSize(60, 40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
        layout = new QVBoxLayout(this);
    } else {
        setMinimumSize(40, 60);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
        layout = new QHBoxLayout(this);
    }
    setContentsMargins(0, 0, 0, 0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_labelArea = new TLabelArea(this);
    m_cursorArea = new TCursorArea(this);
    m_groove = new TColorGroove(this);
    // The casts give the list one element type, which the loop needs. The 12 pixels set below
    // equal a marker's extent across the axis.
    for (QWidget* strip : {static_cast<QWidget*>(m_labelArea), static_cast<QWidget*>(m_cursorArea)}) {
        strip->setContentsMargins(0, 0, 0, 0);
        if (horizontal) {
            strip->setFixedHeight(12);
            strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        } else {
            strip->setFixedWidth(12);
            strip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        }
        layout->addWidget(strip);
    }
    m_groove->setContentsMargins(0, 0, 0, 0);
    if (horizontal) {
        m_groove->setMinimumWidth(40);
        m_groove->setFixedHeight(20);
        m_groove->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        m_groove->setMinimumHeight(40);
        m_groove->setFixedWidth(20);
        m_groove->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    layout->addWidget(m_groove);
    m_labelArea->setVisible(m_labelsVisible);

    // Comes last because SetColorMap creates the markers inside the cursor area, redraws the
    // groove and measures the labels, so the three strips must exist.
    SetColorMap({{0.0, QColor(0, 0, 0)},
                 {0.4, QColor(128, 0, 128)},
                 {0.5, QColor(0, 0, 255)},
                 {0.6, QColor(0, 255, 255)},
                 {0.7, QColor(0, 255, 0)},
                 {0.8, QColor(255, 255, 0)},
                 {1.0, QColor(255, 0, 0)}});
}

// The markers are children of the cursor area, so Qt deletes them along with the widgets.
TColorMapEditor::~TColorMapEditor() = default;

void TColorMapEditor::SetColorMap(const TColorMap& map, bool silent)
{
    if (map.size() < 2)
        return;
    // Compares stop by stop with the markers, which are kept sorted. The early return emits
    // nothing, so a receiver that hands the same map back does not start another round.
    if (map.size() == m_cursors.size()) {
        bool same = true;
        for (int i = 0; i < map.size() && same; ++i)
            same = map[i].position == m_cursors[i]->position && map[i].color == m_cursors[i]->color;
        if (same)
            return;
    }
    TColorMap sorted = map;
    SortByPosition(sorted);

    // Pointers obtained earlier from Cursors() become invalid here, even for stops that the new
    // map contains again.
    qDeleteAll(m_cursors);
    m_cursors.clear();
    for (const TColorMapEntry& entry : sorted)
        m_cursors.append(new TColorCursor(m_cursorArea, entry.position, entry.color, m_orientation));
    // Placing waits until all markers exist, because PlaceCursor takes the range from the complete
    // set. A child created after its parent was shown stays hidden until show is called.
    for (TColorCursor* cursor : m_cursors) {
        PlaceCursor(cursor);
        cursor->show();
    }
    m_groove->UpdateImage();
    if (m_labelsVisible)
        UpdateLabels();
    if (!silent)
        emit signalUpdatedColorGroove();
    m_cursorArea->update();
    m_labelArea->update();
}

// Sorts a copy, since a dragged marker may already have passed its neighbour before CursorsChanged
// puts the list in order.
TColorMap TColorMapEditor::GetColorMap() const
{
    TColorMap map;
    map.reserve(m_cursors.size());
    for (const TColorCursor* cursor : m_cursors)
        map.append({cursor->position, cursor->color});
    SortByPosition(map);
    return map;
}

void TColorMapEditor::SetLabelFormatter(std::function<QString(double)> formatter)
{
    m_labelFormatter = std::move(formatter);
    UpdateLabels();
}

void TColorMapEditor::UpdateLabels()
{
    // In the vertical layout the strip's width depends on the texts, so it is measured again
    // before the repaint.
    m_labelArea->UpdateWidth();
    m_labelArea->update();
}

double TColorMapEditor::Minimum() const
{
    return RangeOf(GetColorMap()).first;
}

double TColorMapEditor::Maximum() const
{
    return RangeOf(GetColorMap()).second;
}

QString TColorMapEditor::LabelText(double position) const
{
    if (m_labelFormatter)
        return m_labelFormatter(position);
    const double extent = std::abs(Maximum() - Minimum());
    // The wider the range, the fewer decimals: 0.4 reads as "0.40" in a range of 0 to 1, "0.4" in
    // 0 to 5 and "0" in 0 to 100.
    const int decimals = extent <= 1 ? 2 : extent <= 10 ? 1 : 0;
    return QString::number(position, 'f', decimals);
}

QImage TColorMapEditor::CreateGradientImage(const QSize& size, const TColorMap& map)
{
    const int w = size.width(), h = size.height();
    // The axis ends on the last pixel, so an image of 100 by 20 runs from x 0 to 99. A square
    // counts as vertical.
    QLinearGradient gradient(0, 0, h < w ? w - 1 : 0, h < w ? 0 : h - 1);
    const auto [minimum, maximum] = RangeOf(map);
    // QGradient accepts places from 0 to 1 only, hence the conversion. Of two stops at the same
    // place the later one replaces the colour.
    for (const TColorMapEntry& entry : map)
        gradient.setColorAt(RelativePlace(entry.position, minimum, maximum), entry.color);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    return image;
}

// Puts the middle of a marker on its stop. In a strip 112 wide the track is 100; position 0.5 of
// the range 0 to 1 gives 50 - 4 + 6 = 52 for the left edge and 56 for the middle.
void TColorMapEditor::PlaceCursor(TColorCursor* cursor) const
{
    const QRect contents = m_cursorArea->contentsRect();
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int track = (horizontal ? contents.width() : contents.height()) - 2 * kTrackMargin;
    const auto [minimum, maximum] = RangeOf(GetColorMap());
    const int leading =
        int(std::lround(RelativePlace(cursor->position, minimum, maximum) * track - kHalfCursor + kTrackMargin));
    cursor->move(horizontal ? QPoint(leading, 0) : QPoint(0, leading));
}

// The inverse of PlaceCursor: a left edge at 52 gives 52 + 4 - 6 = 50, half of a track of 100. The
// result is held within the range passed in, and moves in steps of one pixel.
void TColorMapEditor::UpdateCursorPosition(TColorCursor* cursor, double minimum, double maximum) const
{
    const QRect contents = m_cursorArea->contentsRect();
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int track = (horizontal ? contents.width() : contents.height()) - 2 * kTrackMargin;
    // A strip no longer than its two margins has no track to divide by, so the stop goes to the
    // minimum.
    if (track <= 0) {
        cursor->position = minimum;
        return;
    }
    const int leading = horizontal ? cursor->x() : cursor->y();
    const int along = std::clamp(leading + kHalfCursor - kTrackMargin, 0, track);
    cursor->position = minimum + (maximum - minimum) * along / track;
}

// TCursorArea takes the first and last marker for the fixed ends, so this order must be restored
// after a position changes.
void TColorMapEditor::SortCursors()
{
    std::sort(m_cursors.begin(), m_cursors.end(),
              [](const TColorCursor* a, const TColorCursor* b) { return a->position < b->position; });
}

void TColorMapEditor::CursorsChanged()
{
    SortCursors();
    m_groove->UpdateImage();
    if (m_labelsVisible)
        UpdateLabels();
    emit signalUpdatedColorGroove();
}

// The range is read before the marker joins the list, and the marker starts at the minimum so that
// it cannot widen it. Its final position then follows from the pixel, with its middle on the given
// point.
void TColorMapEditor::InsertCursor(int along, const QColor& color)
{
    const double minimum = Minimum(), maximum = Maximum();
    auto* cursor = new TColorCursor(m_cursorArea, minimum, color, m_orientation);
    cursor->move(m_orientation == Qt::Horizontal ? QPoint(along - kHalfCursor, 0) : QPoint(0, along - kHalfCursor));
    m_cursors.append(cursor);
    UpdateCursorPosition(cursor, minimum, maximum);
    cursor->show();
    CursorsChanged();
}

// The marker leaves the list before it is deleted, since CursorsChanged goes through the list.
// Nothing here protects the end stops; the caller must not pass them.
void TColorMapEditor::RemoveCursor(TColorCursor* cursor)
{
    m_cursors.removeOne(cursor);
    delete cursor;
    CursorsChanged();
}

void TColorMapEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The positions are what counts, so a resize recomputes the pixels from them and leaves the
    // map unchanged.
    for (TColorCursor* cursor : m_cursors)
        PlaceCursor(cursor);
}
