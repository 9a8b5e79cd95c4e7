#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

/// Chooses a colour in two steps: a ring of all hues around the centre turns an equilateral triangle whose corners are
/// the pure hue, black and white; a click in the triangle chooses saturation and value. Arrow keys step the hue and
/// the value (with Shift the saturation); releasing any button but the left one opens the standard colour dialog.
/// Every change is reported through colorChanged. Main thread.
class QtColorTriangle : public QWidget {
    Q_OBJECT

public:
    explicit QtColorTriangle(QWidget* parent = nullptr);
    ~QtColorTriangle() override;

    QColor color() const { return m_current; }
    int currentHue() const { return m_curHue; }
    /// The centre of the selector circle, in widget coordinates.
    QPointF selectorPosition() const { return m_selectorPos; }
    /// The corners: the pure hue, black and white.
    QPointF hueCorner() const { return m_pa; }
    QPointF blackCorner() const { return m_pb; }
    QPointF whiteCorner() const { return m_pc; }

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

signals:
    void colorChanged(const QColor& col);

public slots:
    void setColor(const QColor& col);
    void setRed(double red);
    void setGreen(double green);
    void setBlue(double blue);
    void invokeClassicMethod();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPoint Centre() const;
    void PlaceCorners();
    void AnglesFromHue();
    void ChooseHueAt(const QPoint& point, bool emitAlways);
    void ChooseInTriangleAt(const QPoint& point, bool keepHue);
    void StepHsv(int hue, int saturation, int value);
    void BuildBackground();
    void DrawTriangle(QImage& image) const;

    QPointF SelectorForColor(const QColor& col) const;
    QColor ColorAtPoint(const QPointF& point) const;
    QPointF ClampToTriangle(const QPointF& point, const QPointF& a, const QPointF& b, const QPointF& c) const;
    double AngleAt(const QPointF& point) const;

    QImage m_background;
    double m_a = 0;
    double m_b = 0;
    double m_c = 0;
    QPointF m_pa;
    QPointF m_pb;
    QPointF m_pc;
    QPointF m_pd;
    QColor m_current;
    int m_curHue = 0;
    bool m_backgroundDirty = true;
    int m_penWidth = 0;
    int m_ellipseSize = 0;
    int m_outerRadius = 0;
    QPointF m_selectorPos;
    int m_selMode = 0;
};
