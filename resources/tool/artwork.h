#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>

#include <vector>

class TGlyphFont;
struct TTableRow;

enum class EBackground { Light, Dark };

/// One layer of an image; README.md describes how a table writes it.
struct TLayer {
    enum class EMode { Draw, DrawWithGap, Badge, Erase };
    enum class ESource { Glyph, Letters, Drawing };

    EMode mode = EMode::Draw;
    ESource source = ESource::Glyph;
    QPainterPath outline;
    QByteArray svg;
    QString colour = "ink";
    QRectF box; ///< Null: the whole image.
    QTransform turn;
};

/// An image of one of the tables, which can be drawn at any size.
class TArtwork {
public:
    /// `grid` is the size of the image in the units that its layers are placed in.
    TArtwork(const TTableRow& row, const QString& layers, const QSizeF& grid, const TGlyphFont& font,
             const QString& drawingsFolder);

    /// Any thread, but one at a time.
    QImage Render(const QSize& logicalSize, int pixelRatio, EBackground background) const;

private:
    QSizeF m_grid;
    std::vector<TLayer> m_layers;
};

/// The shape of the image, grown by the radius on all sides, in one colour.
QImage Silhouette(const QImage& image, double radius, const QColor& colour);
