#pragma once

#include <QImage>
#include <QPixmap>

#include <cstdint>
#include <memory>

class QPainter;

/// Answer of a cache check.
struct TSceneCacheCheck {
    bool redraw = false; ///< The picture must be rendered again.
    bool valid = false;  ///< The logical size is not empty.
};

/// The off-screen picture of a wave scene or of the montage's clip area, with the key values it was rendered for;
/// the owner re-renders only when the check reports a change. Owned by its scene; main thread only.
class TWaveSceneCache {
public:
    /// Format of the image buffer: 32-bit ARGB, premultiplied.
    static constexpr int kSceneFormat = int(QImage::Format_ARGB32_Premultiplied);

    TSceneCacheCheck checkForWave(bool force, int format, QSize size, int64_t visibleFirst, int64_t visibleLast,
                                  int64_t selectionFirst, int64_t selectionLast, double verticalZoom,
                                  double verticalOffset, double pixelRatio, int64_t selectionChannels, int displayType,
                                  int midSide, bool spectralEditing);
    TSceneCacheCheck checkForClip(bool force, int format, QSize size, double pixelRatio);
    /// A painter on the image, or on the pixmap when the image is null.
    std::unique_ptr<QPainter> newPainter();
    /// The buffer as a pixmap at ratio 1.
    QPixmap toPixmap() const;
    void setDirty() { dirty = true; }

    QImage image;
    QPixmap pixmap;
    int32_t width = 0, height = 0;
    double pixelRatio = 0;
    int64_t visibleFirst = 0, visibleLast = -1;
    int64_t selectionFirst = 0, selectionLast = -1;
    int64_t selectionChannels = 0;
    int32_t displayType = 0;
    double verticalZoom = 0;
    double verticalOffset = 0;
    int32_t format = -1;
    int32_t midSide = 0;
    bool dirty = false;

private:
    void Reformat(int newFormat);
    void MakeBuffer(bool fill);
};

/// The edit cursor: a soft white glow around the bar, then the bar in the colour.
void drawCursorBar(QPainter& painter, const QRect& rect, const QColor& color);
/// A dashed black line with two faint yellow companions.
void drawInsertionLine(QPainter& painter, int x, int top, int bottom);

/// Set while the whole application must repaint its pictures (a change of theme).
bool& GlobalRedrawFlag();
