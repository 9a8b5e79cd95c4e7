#include "qtx/docking/fake_panel.h"

#include <QLabel>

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
    // TODO(qtx): the frame's own title bar with the panel's title drawn in the active state.
    auto* titleBar = new QLabel(source ? source->Caption(0) : QString(), this);
    titleBar->setObjectName("PanelFrameTitle");
    titleBar->setContentsMargins(4, 2, 4, 2);
    titleBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleBar->setAutoFillBackground(true);
    titleBar->setBackgroundRole(QPalette::Highlight);
    titleBar->setForegroundRole(QPalette::HighlightedText);
    m_titleBar = titleBar;
    setTitleBarWidget(titleBar);
    updateButtons();
    setWindowState(true, true, QRect());
    if (!pixmap.isNull())
        titleBar->setMinimumWidth(int(std::lround(pixmap.width() / pixmap.devicePixelRatio())));
    m_fakePanel = new TFakePanel(this, pixmap, source);
    setPanel(m_fakePanel);
    setWindowTitle(source ? source->Caption(0) : QString());
    setFloating(true);
    resize(10, 10);
    if (!pixmap.isNull())
        _Fold();
}

TFakePanelCaptionBar::~TFakePanelCaptionBar() = default;
