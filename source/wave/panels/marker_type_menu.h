#pragma once

#include <QPoint>

class QWidget;

/// What ExecMarkerTypeMenu answers for its "Delete" entry.
inline constexpr int kDeleteMarkerChoice = 31;

/// Runs the pop-up menu "Markers" at the point on the screen: "Delete", then the marker kinds in their groups. Answers
/// the chosen kind, kDeleteMarkerChoice, or -1 when nothing was chosen. Main thread.
int ExecMarkerTypeMenu(QWidget* parent, const QPoint& point);
