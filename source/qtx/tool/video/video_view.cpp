/*
 * Fits a video into an area and translates the result into layout stretches.
 */
#include "qtx/tool/video/video_view.h"

namespace Quillmark::VideoClient {

QRect fitVideoRect(int availableWidth, int availableHeight, int videoWidth, int videoHeight)
{
    if (videoWidth <= 0 || videoHeight <= 0)
        return {0, 0, availableWidth, availableHeight};

    // Tries the full width first. A 200 x 100 video in 1000 x 400 would need a height of 500, so
    // the height rules instead: 800 x 400, starting at x = 100.
    const double height = std::trunc(availableWidth * (double(videoHeight) / videoWidth));
    if (height > availableHeight || (height == availableHeight && availableWidth > availableHeight)) {
        const int width = int(availableHeight * (double(videoWidth) / videoHeight));
        return {(availableWidth - width) / 2, 0, width, availableHeight};
    }
    return {0, (availableHeight - int(height)) / 2, availableWidth, int(height)};
}

TLayoutSplit splitForLayout(const QRect& picture)
{
    // A left offset means bars at the sides; otherwise they lie above and below, possibly with no
    // height.
    if (picture.left() != 0)
        return {false, picture.width(), picture.left()};
    return {true, picture.height(), picture.top()};
}

} // namespace Quillmark::VideoClient
