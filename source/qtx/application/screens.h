#pragma once

#include <QRect>
#include <QStringList>

class QScreen;
class QWidget;
class TApplication;

// Screens are numbered in the toolkit's order, the primary one first. Main thread.

/// How much of a screen's width and height GetCenteredScreenRect covers.
enum EScreenShare : int { kHalfScreen = 0, kTwoThirdsScreen = 1, kThreeQuartersScreen = 2, kNineTenthsScreen = 3 };

QStringList GetScreenReport(const TApplication& application);
/// Writes the report to "Log.SystemInfo".
void LogScreenReport(const TApplication& application);

QRect GetFirstScreenGeometry();
/// A negative index counts as 0; one beyond the last screen gives the null rectangle.
QRect GetScreenAt(int index);
/// The same without the desktop's panels.
QRect GetAvailableScreenAt(int index);
/// -1 for no screen or an unknown one.
int GetScreenIndex(const QScreen* screen);
int GetTotalScreenWidth();
/// Centred on the widget's screen, or without a widget on the first. An unknown share counts as two thirds.
QRect GetCenteredScreenRect(const QWidget* widget, int share);
/// Looked up once in a run.
bool IsHighDpiScreenPresent();
