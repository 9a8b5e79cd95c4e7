/*
 * Centres a video picture through layout stretch factors alone: spacer, picture, spacer.
 * setVideoView() inserts a child for the native view and subscribes to size changes; these and
 * widget resizes lead to updateStretch(). Replacement, reset and destruction all go through
 * releaseView().
 */
#include "qtx/tool/video/aspect_ratio_widget.h"

#include "qtx/tool/video/plug_view.h"

#include <QBoxLayout>
#include <QPainter>

namespace Quillmark::Video {

QAspectRatioWidget::QAspectRatioWidget(QWidget* parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    m_layout->setSpacing(0);
    m_layout->setContentsMargins({});
    // The picture is later inserted between the two spacers, at index 1.
    m_layout->addItem(new QSpacerItem(0, 0));
    m_layout->addItem(new QSpacerItem(0, 0));
}

QAspectRatioWidget::~QAspectRatioWidget()
{
    releaseView();
}

void QAspectRatioWidget::setVideoView(std::shared_ptr<VideoClient::IVideoView> view)
{
    releaseView();
    m_view = std::move(view);
    if (!m_view)
        return;

    if (std::shared_ptr<INativeView> nativeView = m_view->viewObject()) {
        auto* picture = new OpenGL::QPlugView(this);
        picture->setPlugView(std::move(nativeView));
        m_layout->insertWidget(1, picture);
        m_picture = picture;
    }
    m_view->setSizeChangedCallback([this](int width, int height) {
        // Runs directly on the widget's thread and queued from any other. With the widget as
        // context, a queued call is dropped once the widget is gone.
        QMetaObject::invokeMethod(this, [this, width, height] { updateStretch({width, height}); });
    });
    updateStretch(m_view->videoSize());
}

void QAspectRatioWidget::resetVideoView()
{
    // Must come before the release, which empties m_view.
    if (m_view)
        m_view->setActive(false);
    releaseView();
}

void QAspectRatioWidget::releaseView()
{
    // The child goes first, so it detaches the native view while m_view still holds the video
    // view.
    delete std::exchange(m_picture, nullptr);
    if (const auto view = std::exchange(m_view, nullptr))
        view->setSizeChangedCallback({});
}

void QAspectRatioWidget::resizeEvent(QResizeEvent* event)
{
    if (m_view)
        updateStretch(m_view->videoSize());
}

void QAspectRatioWidget::paintEvent(QPaintEvent* event)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

void QAspectRatioWidget::updateStretch(const QSize& videoSize)
{
    // A 1920 x 1080 video in 800 x 600 fits as 800 x 450, which gives a vertical layout with the
    // stretches 75, 450, 75.
    const auto split = VideoClient::splitForLayout(
        VideoClient::fitVideoRect(width(), height(), videoSize.width(), videoSize.height()));
    m_layout->setDirection(split.vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_layout->setStretch(0, split.margin);
    m_layout->setStretch(1, split.content);
    m_layout->setStretch(2, split.margin);
}

} // namespace Quillmark::Video
