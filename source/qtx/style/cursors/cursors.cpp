/*
 * Loads themed cursor images by name and switches a widget's cursor only on a real change.
 */
#include "qtx/style/cursors/cursors.h"

#include "qtx/style/icons/skin_pixmaps.h"
#include "qtx/style/theme/theme_id.h"

#include <QWidget>

QString GetCursorFilePath(const QString& name)
{
    return ResolveThemedResourcePath(":/cursors/" + name + ".png");
}

QCursor MakeNamedCursor(const QString& name, int hotX, int hotY)
{
    return QCursor(TSkinPixmapFile(GetCursorFilePath(name)).GetPixmap(), hotX, hotY);
}

// Custom cursors are compared by address, not by image. The record starts as the arrow, so a first
// request for the arrow sets nothing.
void TWidgetCursor::Set(const TCursorRequest& request)
{
    const Qt::CursorShape shape = request.cursor ? Qt::CustomCursor : request.shape;
    if (shape == m_shape && request.cursor == m_custom)
        return;
    m_shape = shape;
    m_custom = request.cursor;
    m_widget->setCursor(m_custom ? *m_custom : QCursor(shape));
}
