#pragma once

#include <QDrag>
#include <QPixmap>
#include <QPointer>
#include <QRect>

class QDropEvent;
class QMimeData;

/// What a drag that starts from a widget shows.
struct TDragParameters {
    /// Sizes of the drag picture.
    enum ESizeMode : int { kKeepSize = 0, kSmallBox = 1, kLargeBox = 2 };

    QPixmap picture;                          ///< Used when the grab rectangle is empty.
    QWidget* source = nullptr;                ///< Also the drag's parent.
    QRect grab{QPoint(0, 0), QPoint(-1, -1)}; ///< The part of the source to show; empty uses the picture.
    double opacity = 1.0;
    int sizeMode = kKeepSize;
};

// The state of the one drag that runs at a time. Main thread.

/// The widget of the current TDrag; null when none runs.
QPointer<QWidget>& CurrentDragSource();
/// The drop action (0 none) that drop targets record while the drag moves over them; reset when a TDrag starts.
int& PendingDropAction();
/// The widget grabs in progress.
int& WidgetGrabCounter();

/// The size that a drag picture of `size` gets in the size mode; `windowWidth` is that of the source's window.
QSize FitDragPictureSize(QSize size, int sizeMode, int windowWidth);

/// A drag from a widget, with a translucent picture of the widget scaled to a comfortable size. Records the source
/// for as long as it exists; takes the data.
class TDrag : public QDrag {
    Q_OBJECT

public:
    TDrag(const TDragParameters& parameters, QMimeData* data);
    ~TDrag() override;
};

/// Lets a drop target answer a drop at once and handle it outside the drag's event loop: a copy of the event and
/// its data reaches the receiver's slot "_postedDropEvent(TMimeDataPtr)" later. Nothing is posted without a pending
/// drop action. Always false.
bool PostDropEvent(QObject* receiver, QDropEvent* event);
/// Whether a drop still has to be posted: its data is not ours, or not yet a posted copy.
bool IsDropToPost(const QDropEvent* event);
