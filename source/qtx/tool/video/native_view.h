#pragma once

#include <QRect>

/// Content that something other than the toolkit draws into one of our windows. Main thread.
// TODO(pxn): implement this for a Quillmark::IPlugView, to which each operation passes through.
class INativeView {
public:
    /// The kind of parent that is offered: the id of an X11 window.
    static constexpr char kPlatformType[] = "X11EmbedWindowID";

    virtual ~INativeView() = default;

    virtual bool SupportsPlatformType(const char* type) = 0;
    virtual bool AttachToParent(quintptr parent, const char* type) = 0;
    virtual void DetachFromParent() = 0;
    /// In device pixels.
    virtual void OnSize(const QRect& rect) = 0;
};
