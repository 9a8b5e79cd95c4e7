#pragma once

#include <QLabel>
#include <QSize>

class QScrollArea;

/// A label that shows one picture, scaled down to its area on request, and reports double clicks and resizes. The
/// metadata editor and the metadata tool window show ID3 pictures in it; its parent owns it. Main thread.
class TPictureLabel : public QLabel {
    Q_OBJECT

public:
    explicit TPictureLabel(QWidget* parent);

    /// Shows the pixmap; with fit, a picture larger than the area (or the label) is scaled down to it, keeping its
    /// aspect ratio. With an area the label takes the size of what it shows. A null pixmap empties the label.
    void SetPicture(const QPixmap& pixmap, bool fit, QScrollArea* area = nullptr);
    QSize sizeHint() const override;

    /// The scaling quality of SetPicture.
    Qt::TransformationMode transformMode = Qt::SmoothTransformation;
    /// What sizeHint returns unless it is (0, 0).
    QSize preferredSize{-1, -1};

signals:
    void signalDoubleClick();
    void signalResized();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Above 0 while SetPicture runs, so that the resizes it causes do not call it again.
    int m_reentry = 0;
};
