/*
 * Presents a pixmap of a dragged panel inside a floating frame that lets mouse events pass
 * through. Caption and icon requests go on to the source panel at the time of the call, so the
 * source has to stay alive as long as the picture can be asked for them.
 */
#include "qtx/docking/fake_panel.h"

#include "qtx/docking/panel_frame_title_bar.h"

#include <cmath>

namespace {

TContentEntry FakePanelEntry()
{
    TContentEntry entry;
    entry.id.tags = {"FakePanel"};
    entry.id.key = "FakePanel";
    return entry;
}

constexpr int kFakePanelFeatures = 27;

} // namespace

TFakePanel::TFakePanel(QWidget* parent, const QPixmap& pixmap, TAbstractTabPanel* source)
    : TPixmapWidget(parent, pixmap, 1.0), TAbstractTabPanel(this, FakePanelEntry(), kFakePanelFeatures),
      m_source(source)
{
    // QPixmap::size counts device pixels while widgets use logical ones: 400x200 at ratio 2
    // becomes 200x100.
    const QSize size = pixmap.isNull() ? QSize(0, 0) : pixmap.size() / pixmap.devicePixelRatio();
    setFixedSize(size);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString TFakePanel::Caption(int which) const
{
    return m_source ? m_source->Caption(which) : QString();
}

QIcon TFakePanel::Icon() const
{
    return m_source ? m_source->Icon() : QIcon();
}

TFakePanelCaptionBar::TFakePanelCaptionBar(TAbstractTabPanel* source, const QPixmap& pixmap)
    : TPanelFrame(nullptr, nullptr, true)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* titleBar = new TPanelFrameTitleBar(this);
    titleBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleBar = titleBar;
    setTitleBarWidget(titleBar);
    updateButtons();
    setWindowState(true, true, QRect());
    // The minimum width goes on the title bar because folding leaves only the caption, which would
    // otherwise lose the picture's width.
    if (!pixmap.isNull())
        titleBar->setMinimumWidth(int(std::lround(pixmap.width() / pixmap.devicePixelRatio())));
    m_fakePanel = new TFakePanel(this, pixmap, source);
    setPanel(m_fakePanel);
    setFloating(true);
    resize(10, 10);
    if (!pixmap.isNull())
        _Fold();
}

TFakePanelCaptionBar::~TFakePanelCaptionBar() = default;
