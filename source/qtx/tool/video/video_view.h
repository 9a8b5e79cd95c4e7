#pragma once

#include <QRect>

#include <functional>
#include <memory>

class INativeView;

namespace Quillmark::VideoClient {

/// One on-screen picture of the video player.
class IVideoView {
public:
    virtual ~IVideoView() = default;

    /// The callback may run on any thread, but no longer once it has been replaced.
    virtual void setSizeChangedCallback(std::function<void(int width, int height)> callback) = 0;
    virtual QSize videoSize() const = 0;
    /// Null for none.
    virtual std::shared_ptr<INativeView> viewObject() const = 0;
    /// A view that has been switched off stays without a picture.
    virtual void setActive(bool active) = 0;
};

/// Whatever shows a video view in its proportions.
class IAspectRatioView {
public:
    virtual ~IAspectRatioView() = default;

    virtual void setVideoView(std::shared_ptr<IVideoView> view) = 0;
    /// Switches the view off and lets go of it.
    virtual void resetVideoView() = 0;
    virtual IAspectRatioView* getObject() = 0;
};

/// The stretch factors of a box layout of spacer, picture and spacer.
struct TLayoutSplit {
    bool vertical = true;
    int content = 0;
    int margin = 0;
};

/// Where the picture goes in an area; the whole area for a video without a size.
QRect fitVideoRect(int availableWidth, int availableHeight, int videoWidth, int videoHeight);
TLayoutSplit splitForLayout(const QRect& picture);

} // namespace Quillmark::VideoClient
