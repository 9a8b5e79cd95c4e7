#pragma once

#include <QColor>
#include <QImage>
#include <QVector>
#include <QWidget>

#include <functional>

class TColorCursor;
class TColorGroove;
class TCursorArea;
class TLabelArea;
class TTaggedInputStream;
class TTaggedOutputStream;

/// One stop of a colour map.
struct TColorMapEntry {
    double position = 0;
    QColor color;
};

/// The stops of a linear gradient; any real positions, ordered or not.
using TColorMap = QVector<TColorMapEntry>;

/// Stores a stop as the chunk (name, index) with "pos" and "col" (0xAARRGGBB).
void WriteColorMapEntry(const TColorMapEntry& entry, TTaggedOutputStream& stream, const char* chunk, int index);
/// False, with the stop unchanged, when the stream has no such chunk. A missing "pos" reads as 0, a missing "col"
/// keeps the colour.
bool ReadColorMapEntry(TColorMapEntry& entry, TTaggedInputStream& stream, const char* chunk, int index);

/// Edits a colour map in three strips along its orientation: the labels of the stops, a marker per stop that is
/// dragged, deleted or recoloured, and the gradient, where a double click makes a new stop. The two end stops fix the
/// range and never move. The map is always read back from the markers. Main thread.
class TColorMapEditor : public QWidget {
    Q_OBJECT

public:
    TColorMapEditor(QWidget* parent, Qt::Orientation orientation);
    ~TColorMapEditor() override;

    /// Ignored for fewer than two stops, or for the stops that the editor holds already in that order.
    void SetColorMap(const TColorMap& map, bool silent = false);
    /// Sorted by ascending position.
    TColorMap GetColorMap() const;
    void SetLabelFormatter(std::function<QString(double)> formatter);
    /// Repaints the labels, for a formatter whose texts changed.
    void UpdateLabels();

    /// The gradient of a map, horizontal when the size is wider than high, else vertical.
    static QImage CreateGradientImage(const QSize& size, const TColorMap& map);

    Qt::Orientation Orientation() const { return m_orientation; }
    const QVector<TColorCursor*>& Cursors() const { return m_cursors; }
    TColorGroove* Groove() const { return m_groove; }
    TCursorArea* CursorArea() const { return m_cursorArea; }
    TLabelArea* LabelArea() const { return m_labelArea; }

    // For the strips.
    void PlaceCursor(TColorCursor* cursor) const;
    void UpdateCursorPosition(TColorCursor* cursor, double minimum, double maximum) const;
    void InsertCursor(int along, const QColor& color);
    void RemoveCursor(TColorCursor* cursor);
    /// After a change of a stop's place or colour: sorts, repaints and emits.
    void CursorsChanged();
    QString LabelText(double position) const;
    double Minimum() const;
    double Maximum() const;

signals:
    void signalUpdatedColorGroove();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SortCursors();

    std::function<QString(double)> m_labelFormatter;
    QVector<TColorCursor*> m_cursors;
    Qt::Orientation m_orientation;
    TColorGroove* m_groove = nullptr;
    TCursorArea* m_cursorArea = nullptr;
    TLabelArea* m_labelArea = nullptr;
    bool m_labelsVisible = true;
};
