#pragma once

#include <QCursor>
#include <QString>

class QWidget;

/// The themed path of a cursor image, for a name such as "hand_finger 32".
QString GetCursorFilePath(const QString& name);
QCursor MakeNamedCursor(const QString& name, int hotX, int hotY);

/// A standard shape, or a cursor that outlives the request.
struct TCursorRequest {
    TCursorRequest(Qt::CursorShape shape = Qt::ArrowCursor) : shape(shape) {}
    TCursorRequest(const QCursor* cursor) : cursor(cursor) {}

    Qt::CursorShape shape = Qt::ArrowCursor;
    const QCursor* cursor = nullptr;
};

/// Sets the cursor of a widget only when it changes, so that mouse tools can ask on every move.
class TWidgetCursor {
public:
    explicit TWidgetCursor(QWidget* widget) : m_widget(widget) {}

    void Set(const TCursorRequest& request);

private:
    QWidget* m_widget;
    Qt::CursorShape m_shape = Qt::ArrowCursor;
    const QCursor* m_custom = nullptr;
};
