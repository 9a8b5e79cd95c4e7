#pragma once

#include "qtx/docking/dock_model.h"

#include <QPixmap>
#include <QPoint>
#include <QVector>
#include <QWidget>

class TDocker;

/// One drop target of a docking drag: the location it stands for, its place in its widget and its two images.
struct TDockSticker {
    TDockLocation location;
    QPoint position;
    QPixmap normal;
    QPixmap highlighted;
};

/// A small window above the application that shows either a cross of up to five stickers over a dock area or one
/// sticker at an edge. Owned by the docking drag that made it. Main thread.
class TDockStickerWidget : public QWidget {
    Q_OBJECT

public:
    explicit TDockStickerWidget(TDocker* owner);
    ~TDockStickerWidget() override;

    void AddSticker(const TDockLocation& location);
    /// Places the stickers and the widget over a rectangle in global coordinates.
    void UpdateGeometry(const QRect& target);
    /// Called by the drag's poll with the cursor in widget coordinates.
    void UpdateHover(const QPoint& local);

    const QVector<TDockSticker>& Stickers() const { return m_stickers; }
    int HoveredSticker() const { return m_hovered; }
    void SetHighlightAll(bool on);
    /// Whether both hold the same stickers at the same locations.
    bool HasSameStickers(const TDockStickerWidget& other) const;

signals:
    void signalEnterDockSticker(TDockStickerWidget* widget, int iSticker);
    void signalLeaveDockSticker();
    void signalClickedSticker(const TDockLocation& location);

public slots:
    void _SimulateDrop();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool IsCompound() const;

    QVector<TDockSticker> m_stickers;
    QPoint m_basePosition;
    QPixmap m_base;
    TDocker* m_owner;
    int m_hovered = -1;
    bool m_highlightAll = false;
};

Q_DECLARE_METATYPE(TDockStickerWidget*)

/// The logical size of an image: its pixel size divided by the integer part of its device pixel ratio.
QSize LogicalImageSize(const QPixmap& pixmap);
