/*
 * Joins a Qt widget to the player's view interface, so that the player can hand over a view
 * without knowing the widget.
 */
#pragma once

#include "qtx/tool/video/video_view.h"

#include <QWidget>

class QBoxLayout;

namespace Quillmark::Video {

/// Shows a video view centred and in its proportions, between black bars.
class QAspectRatioWidget : public QWidget, public VideoClient::IAspectRatioView {
    Q_OBJECT

public:
    explicit QAspectRatioWidget(QWidget* parent = nullptr);
    ~QAspectRatioWidget() override;

    void setVideoView(std::shared_ptr<VideoClient::IVideoView> view) override;
    void resetVideoView() override;
    IAspectRatioView* getObject() override { return this; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Must run before m_view is replaced, or the old view would keep a callback into this widget.
    void releaseView();
    void updateStretch(const QSize& videoSize);

    QBoxLayout* m_layout;
    // Null while there is no view or the view has no native object.
    QWidget* m_picture = nullptr;
    std::shared_ptr<VideoClient::IVideoView> m_view;
};

} // namespace Quillmark::Video
