#pragma once

#include "qtx/dialogs/dialog_base.h"

/// Moves a dialog that is about to show to where the rule puts it, and keeps it on a screen.
void PlaceDialog(QWidget& dialog, EOpenPosition position);

/// Centred on the focus widget, or else on the window of the dialog's parent; below the mouse pointer when that is
/// over the focus widget.
QPoint GetContextCenterPosition(QWidget* dialog);
