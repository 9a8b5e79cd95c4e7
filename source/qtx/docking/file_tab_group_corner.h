#pragma once

class QStyle;
class TFileTabGroup;

/// The style of file tab groups: the application style with the tab bar 5 pixels lower and 3 further right than in
/// tool-window groups. One per process, made on first request; null once the process has begun to exit.
QStyle* FileTabGroupStyle();

/// Gives a file tab group of the edit area its corner widget "FileTabLayout": the multiple-selection box of its tabs
/// and the button of its options menu. Main thread.
void InstallFileTabGroupCorner(TFileTabGroup& group);
