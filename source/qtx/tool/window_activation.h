#pragma once

class QWidget;

/// Restores, shows and raises the widget's window. It is not activated while another window is modal.
void ActivateWindowOf(QWidget* widget, bool activate = true);
