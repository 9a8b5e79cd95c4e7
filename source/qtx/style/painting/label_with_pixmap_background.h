#pragma once

#include <QLabel>
#include <QMargins>
#include <QPixmap>

/// A label that stretches a skin image behind its text. Owners set the members and ask for a repaint.
class TLabelWithPixmapBackground : public QLabel {
    Q_OBJECT

public:
    explicit TLabelWithPixmapBackground(QWidget* parent = nullptr);

    /// Shows one frame of a skin image whose frames lie one below the other.
    void SetBackground(const QPixmap& pixmap, const QMargins& corners, int frame = 0, int frameCount = 1);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QPixmap m_backgroundPixmap;
    QRect m_sourceRect; ///< In pixels of the pixmap. May be empty only without margins.
    QMargins m_margins; ///< The corners that keep their size.
    QSize m_sizeLock;   ///< When valid, the label does not shrink below the size of its text.

protected:
    void paintEvent(QPaintEvent* event) override;
};
