#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

class TColorMapEditor;

/// The marker of one stop: an arrow of 8 × 12 pixels pointing at the gradient (12 × 8 in a vertical editor).
class TColorCursor : public QWidget {
public:
    TColorCursor(QWidget* parent, double position, const QColor& color, Qt::Orientation orientation);

    double position = 0;
    QColor color;
    Qt::Orientation orientation;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The gradient strip, with 6 pixels of margin at both ends so that it spans the marker centres.
class TColorGroove : public QWidget {
public:
    explicit TColorGroove(TColorMapEditor* editor);

    void UpdateImage();
    const QImage& Image() const { return m_image; }
    /// The colour the strip shows at a point of its own.
    QColor ColorAt(const QPoint& point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect ImageRect() const;
    void OpenMenu(const QPoint& point, const QPoint& global);
    void CreateCursorAt(const QPoint& point);

    TColorMapEditor* m_editor;
    QImage m_image;
};

/// Holds the markers; drags the inner ones and opens their menu.
class TCursorArea : public QWidget {
public:
    explicit TCursorArea(TColorMapEditor* editor);

    void EditCursorColor(TColorCursor* cursor);
    TColorCursor* CursorAt(const QPoint& point, int first, int last) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void OpenCursorMenu(TColorCursor* cursor, const QPoint& global);

    TColorMapEditor* m_editor;
    QPointer<TColorCursor> m_dragged;
    int m_dragOffset = 0;
};

/// The positions of the stops as text, beside their markers.
class TLabelArea : public QWidget {
public:
    explicit TLabelArea(TColorMapEditor* editor);

    /// In a vertical editor, makes the strip as wide as its widest label.
    void UpdateWidth();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColorMapEditor* m_editor;
};
