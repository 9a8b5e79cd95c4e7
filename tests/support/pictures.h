#pragma once

#include <QImage>

class QWidget;

/// Paints the widget and returns its picture. When SONARIX_PICTURES names a folder, the picture is also saved there
/// as <name>.png, for a person to look at.
QImage SavePicture(QWidget& widget, const QString& name);
