/*
 * Grabs a widget as an image and returns it even when the folder cannot be made or saving fails.
 */
#include "support/pictures.h"

#include <QDir>
#include <QWidget>

QImage SavePicture(QWidget& widget, const QString& name)
{
    const QImage picture = widget.grab().toImage();
    const QString folder = qEnvironmentVariable("SONARIX_PICTURES");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        picture.save(QDir(folder).filePath(name + ".png"));
    return picture;
}
