#pragma once

#include <QPoint>

/// The editors whose marker area asks for the menu. The menu is the same for both.
enum EMarkerMenuEditor : int { kMarkerMenuAudioFile = 0, kMarkerMenuMontage = 1 };

/// Pops up the marker-insertion and region-creation commands of the main window's registry at the global position and
/// returns once the menu has closed. Each entry is the command's own action, so that it shows its state and runs its
/// command. The calling editor sets where the markers go before, and resets it after. Main thread.
void ShowMarkerInsertionMenu(QPoint globalPosition, int editorKind);
