#pragma once

#include <QRect>
#include <QVector>

class QWidget;

// Keeping windows on the screens. Positions are global. Main thread.

/// The rectangle moved into the area. One that is too large sticks out at the left and at the top.
QRect FitRectInto(const QRect& rect, const QRect& area);

/// Corrects the position at which a window is to open so that its frame lies within one screen, and tells whether
/// it changed. With `favourCentre` it never does.
bool AvoidScreenFrontier(QWidget* window, QPoint& position, bool favourCentre);
/// Moves a widget to an offset from the anchor, as far as the anchor's screen allows.
void MoveWidgetOnScreen(QWidget* widget, const QPoint& anchor, const QPoint& offset, const QSize& hiddenSize);
/// Brings the widget's window back when less than a third of it, or not its top, is on its screen.
void KeepWindowOnScreen(QWidget* widget);

/// The frame of the window or dock widget that holds the widget, which may be null.
QRect GetWindowGlobalFrameRect(const QWidget* widget);
/// The descendant under the point, else the widget itself if it is a window whose frame holds the point.
QWidget* WidgetAtGlobalPos(QWidget* widget, const QPoint& point);

/// For a window without a stored position. Every run gets the same sequence.
QPoint GetRandomWindowPosition();
/// Moves a window that has just been shown aside from another of its kind. `twins` may include the window.
void ScatterFromTwinWindows(QWidget* window, const QVector<QWidget*>& twins);
/// 20 to 80 pixels from the origin each way and on the reference's screen; the origin when no such point is found.
QPoint RandomNearbyPosition(const QWidget* reference, const QPoint& origin);
