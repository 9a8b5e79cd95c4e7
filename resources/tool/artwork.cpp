/*
 * Parses the layer texts of a table row and paints them into images. The constructor turns each
 * text into a TLayer holding an outline or SVG data, a colour name, a box and a turn, all
 * independent of the final size. Render then draws each layer into a picture of its own and
 * combines it with the image so far, in the order written, clearing a gap around it or erasing
 * with it as its mode asks. Colours are looked up while drawing, so one artwork serves both
 * backgrounds.
 */
#include "artwork.h"

#include "glyph_font.h"
#include "table.h"

#include <QFont>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <cmath>
#include <numbers>

namespace {

// Written without alpha, which QColor ignores when it is made from a QRgb; the colours come out
// opaque.
struct TNamedColour {
    QRgb onLight;
    QRgb onDark;
};

/// On light, ink lies well below and the accent well above the lightness at which the program splits an icon in two.
const QMap<QString, TNamedColour> kColours = {
    {"ink", {0x212121, 0xD5D5D5}},    {"accent", {0x7C7C7C, 0x9D9D9D}}, {"red", {0xD23B32, 0xF2625A}},
    {"orange", {0xDD7A12, 0xF5A243}}, {"yellow", {0xD19A00, 0xF2CC4A}}, {"green", {0x238C44, 0x55C878}},
    {"blue", {0x1273C4, 0x4FB3F6}},
};
// Must match the light accent above. The replacement in DrawLayer is case-sensitive, so a drawing
// has to write it in lower case.
constexpr char kAccentInDrawings[] = "#7c7c7c";

constexpr double kBadgeSize = 7;
// 16 - 7 = 9, so a badge on the right or at the bottom covers units 9 to 16. The corners thus
// assume a grid of 16 units.
constexpr double kBadgeOffset = 16 - kBadgeSize;
const QMap<QString, QPointF> kBadgeCorners = {
    {"tl", {0, 0}}, {"tr", {kBadgeOffset, 0}}, {"bl", {0, kBadgeOffset}}, {"br", {kBadgeOffset, kBadgeOffset}}};

/// Up to this size a glyph gives up the margin of its grid.
constexpr int kTinyIconSize = 12;
constexpr double kGlyphMargin = 2;

// A name outside the table goes to QColor, so "#ff0000" works too and is the same on both
// backgrounds. An unknown name gives an invalid colour, which ParseLayer checks for.
QColor ColourOf(const QString& name, EBackground background)
{
    const auto named = kColours.find(name);
    if (named == kColours.end())
        return QColor(name);
    return background == EBackground::Dark ? named->onDark : named->onLight;
}

// The pixel size only sets the precision, since FitFrame scales the outline to its box. Winding
// fill keeps overlapping contours solid, where the odd-even rule would leave holes.
QPainterPath LetterOutline(const QString& letters)
{
    QFont font("Inter");
    font.setPixelSize(200);
    font.setBold(true);
    QPainterPath outline;
    outline.addText(0, 0, font, letters);
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

// An unknown glyph leaves the outline empty, which ParseLayer detects. The box given to letters is
// a default that a written place replaces.
void ParseSource(TLayer& layer, const QString& source, const TGlyphFont& font, const QString& drawingsFolder)
{
    if (source.endsWith(".svg")) {
        layer.source = TLayer::ESource::Drawing;
        layer.svg = ReadFile(drawingsFolder + '/' + source);
    } else if (source.startsWith('"')) {
        layer.source = TLayer::ESource::Letters;
        layer.outline = LetterOutline(source.mid(1, source.size() - 2));
        layer.box = QRectF(1, 3, 14, 10);
    } else {
        layer.outline = font.Outline(source);
    }
}

bool ParsePlace(TLayer& layer, const QString& place)
{
    if (kBadgeCorners.contains(place)) {
        layer.mode = TLayer::EMode::Badge;
        layer.colour = "accent";
        layer.box = QRectF(kBadgeCorners[place], QSizeF(kBadgeSize, kBadgeSize));
        return true;
    }
    const QStringList numbers = place.split(',');
    if (numbers.size() != 3 && numbers.size() != 4)
        return false;
    // With three numbers the last one is both width and height: "2,3,8" is a square of side 8,
    // while "2,3,8,5" is 8 wide and 5 high. Text that is no number counts as 0, so as a width or
    // height it makes the box empty and is rejected.
    layer.box = QRectF(numbers[0].toDouble(), numbers[1].toDouble(), numbers[2].toDouble(), numbers.last().toDouble());
    return !layer.box.isEmpty();
}

QTransform ParseTurn(const QString& turn)
{
    if (turn == "flip")
        return QTransform::fromScale(-1, 1);
    if (turn == "flop")
        return QTransform::fromScale(1, -1);
    // A missing turn converts to 0 and gives the identity. Positive degrees turn clockwise, as y
    // points down.
    return QTransform().rotate(turn.toInt());
}

// Splits a text into prefix, source, colour, place and turn, of which only the source is required.
// "+star:red@tr~90" gives "+", "star", "red", "tr" and "90". The place is applied before colour
// and prefix because a badge corner sets its own colour and mode, which the written ones must
// override: this example is red and drawn with a gap, but stays in the top right corner.
TLayer ParseLayer(const TTableRow& row, const QString& text, const TGlyphFont& font, const QString& drawingsFolder)
{
    static const QRegularExpression syntax(
        R"(^([+-]?)("[^"]+"|[\w./-]+)(?::([#\w]+))?(?:@([\w.,-]+))?(?:~(flip|flop|\d+))?$)");
    enum { kPrefix = 1, kSource, kColour, kPlace, kTurn };
    const QRegularExpressionMatch parts = syntax.match(text);
    if (!parts.hasMatch())
        row.Fail("not a layer: " + text);

    TLayer layer;
    ParseSource(layer, parts.captured(kSource), font, drawingsFolder);
    if (layer.outline.isEmpty() && layer.svg.isEmpty())
        row.Fail("no such glyph: " + text);
    if (parts.capturedLength(kPlace) && !ParsePlace(layer, parts.captured(kPlace)))
        row.Fail("not a place: " + text);
    if (parts.capturedLength(kColour))
        layer.colour = parts.captured(kColour);
    if (!ColourOf(layer.colour, EBackground::Light).isValid())
        row.Fail("no such colour: " + text);
    if (parts.capturedLength(kPrefix))
        layer.mode = parts.captured(kPrefix) == "+" ? TLayer::EMode::DrawWithGap : TLayer::EMode::Erase;
    layer.turn = ParseTurn(parts.captured(kTurn));
    return layer;
}

QImage EmptyImage(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

/// Turns the painter about the centre of the box and makes the frame fill it as far as its proportions allow.
/// Returns the area that the frame then covers.
QRectF FitFrame(QPainter& painter, const QRectF& frame, const QRectF& box, const QTransform& turn)
{
    // Measured after the turn, so the turned shape still fits: a square turned by 45 degrees needs
    // about 1.41 times its side and is scaled down accordingly.
    const QSizeF turned = turn.mapRect(frame).size();
    const double scale = std::min(box.width() / turned.width(), box.height() / turned.height());
    // The painter applies these steps to the shape in reverse order: its centre moves to the
    // origin, then it is scaled, turned and moved to the centre of the box.
    painter.translate(box.center());
    painter.setTransform(turn, true);
    painter.scale(scale, scale);
    painter.translate(-frame.center());
    return painter.transform().mapRect(frame);
}

/// Returns the area that was drawn on, in pixels.
QRectF DrawLayer(QImage& image, const TLayer& layer, const QSizeF& grid, bool tiny, EBackground background)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(image.width() / grid.width(), image.height() / grid.height());
    const QRectF box = layer.box.isNull() ? QRectF({}, grid) : layer.box;
    const QColor colour = ColourOf(layer.colour, background);

    if (layer.source == TLayer::ESource::Drawing) {
        QByteArray svg = layer.svg;
        // The accent goes first. In the other order, a layer colour of #7c7c7c put in for
        // currentColor would be replaced as well on a dark background.
        svg.replace(kAccentInDrawings, ColourOf("accent", background).name().toLatin1());
        QSvgRenderer drawing(svg.replace("currentColor", colour.name().toLatin1()));
        const QRectF area = FitFrame(painter, drawing.viewBoxF(), box, layer.turn);
        drawing.render(&painter, drawing.viewBoxF());
        return area;
    }

    QRectF frame = layer.outline.boundingRect();
    // Without a box the glyph keeps its place and size within its 24-unit square. Tiny icons use
    // only units 2 to 22, so at 12 pixels the scale rises from 0.5 to 0.6; a glyph that reaches
    // into the margin widens the frame and is not cut off. With a box, the bare outline fills it.
    if (layer.box.isNull()) {
        const double margin = tiny ? kGlyphMargin : 0;
        frame |= QRectF(0, 0, TGlyphFont::kGrid, TGlyphFont::kGrid).adjusted(margin, margin, -margin, -margin);
    }
    const QRectF area = FitFrame(painter, frame, box, layer.turn);
    painter.fillPath(layer.outline, colour);
    return area;
}

} // namespace

TArtwork::TArtwork(const TTableRow& row, const QString& layers, const QSizeF& grid, const TGlyphFont& font,
                   const QString& drawingsFolder)
    : m_grid(grid)
{
    for (const QString& text : layers.split(' ', Qt::SkipEmptyParts))
        m_layers.push_back(ParseLayer(row, text, font, drawingsFolder));
}

QImage TArtwork::Render(const QSize& logicalSize, int pixelRatio, EBackground background) const
{
    QImage image = EmptyImage(logicalSize * pixelRatio);
    // One grid unit in pixels: 4 for a 32-pixel icon at ratio 2 on a grid of 16.
    const double gap = image.width() / m_grid.width();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    for (const TLayer& layer : m_layers) {
        QImage picture = EmptyImage(image.size());
        const QRectF area = DrawLayer(picture, layer, m_grid, logicalSize.width() <= kTinyIconSize, background);

        // This mode removes what lies under the new shape in proportion to its alpha, whatever its
        // colour. It serves erasing as well as both kinds of gap, and is switched back before the
        // layer itself is drawn.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        if (layer.mode == TLayer::EMode::Erase) {
            painter.drawImage(0, 0, picture);
            continue;
        }
        if (layer.mode == TLayer::EMode::DrawWithGap) {
            painter.drawImage(0, 0, Silhouette(picture, gap, Qt::black));
        } else if (layer.mode == TLayer::EMode::Badge) {
            QPainterPath clearing;
            // Uses the area actually covered, which can be smaller than the badge's box, and adds
            // one grid unit on each side.
            clearing.addRoundedRect(area.adjusted(-gap, -gap, gap, gap), 2 * gap, 2 * gap);
            painter.fillPath(clearing, Qt::black);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, picture);
    }
    painter.end();
    return image;
}

// Stamps the image twelve times around a circle, 30 degrees apart, over a copy of itself. SourceIn
// then replaces the colour but keeps the alpha. Offsets are rounded to whole pixels, so a radius
// below 0.5 grows nothing.
QImage Silhouette(const QImage& image, double radius, const QColor& colour)
{
    constexpr int kDirections = 12;
    QImage result = image.copy();
    QPainter painter(&result);
    for (int step = 0; step < kDirections; ++step) {
        const double angle = 2 * std::numbers::pi * step / kDirections;
        painter.drawImage(qRound(radius * std::cos(angle)), qRound(radius * std::sin(angle)), image);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), colour);
    painter.end();
    return result;
}
