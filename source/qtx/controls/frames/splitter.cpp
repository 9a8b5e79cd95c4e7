/*
 * Collapses or reopens a pane when a splitter handle is double-clicked. The handle emits
 * signalToggleCollapsing, which createHandle wires to _ToggleCollapsing, and that slot looks at
 * the sizes of the two panes beside the handle. With both open it stores the sizes of the whole
 * splitter in m_savedSizes and collapses one; with one at zero it puts those sizes back or, when
 * they no longer apply, divides the open neighbour's space.
 */
#include "qtx/controls/frames/splitter.h"

#include "base/logging/log.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace {

// Share for a reopened pane unless both panes have a stretch factor: 400 pixels give 400 * 33 /
// 133 = 99, and the neighbour keeps 301.
constexpr int kSmallShare = 33;
constexpr int kWholeShare = 133;

} // namespace

TSplitter::TSplitter(QWidget* parent) : TSplitter(Qt::Horizontal, parent) {}

TSplitter::TSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    connect(this, SIGNAL(splitterMoved(int, int)), this, SLOT(_SplitterMoved(int, int)));
}

QSplitterHandle* TSplitter::createHandle()
{
    QSplitterHandle* handle = nullptr;
    if (handleKind == 1) {
        handle = new TSplitterHandle(orientation(), this);
        handle->setAttribute(Qt::WA_Hover);
    } else {
        handle = QSplitter::createHandle();
    }
    connect(handle, SIGNAL(signalToggleCollapsing(QSplitterHandle*)), this, SLOT(_ToggleCollapsing(QSplitterHandle*)));
    return handle;
}

void TSplitter::_SplitterMoved(int, int) {}

void TSplitter::_ToggleCollapsing(QSplitterHandle* handle)
{
    const int panes = count();
    int k = -1;
    // Handle k lies between panes k - 1 and k. Handle 0 has no pane before it, so the search
    // starts at 1 and an unknown handle leaves k at -1.
    for (int index = 1; index < panes; ++index) {
        if (this->handle(index) == handle)
            k = index;
    }
    if (panes <= 1 || k < 1)
        return;
    QList<int> sizes = this->sizes();
    if (sizes.size() < k) {
        // The static flag limits this message to once per process, not once per splitter.
        static bool warned = false;
        if (!std::exchange(warned, true))
            qWarning().noquote() << FormatCodeLocation("_ToggleCollapsing", 149);
        return;
    }
    if (sizes.size() != panes) {
        static bool warned = false;
        if (!std::exchange(warned, true))
            qWarning().noquote() << FormatCodeLocation("_ToggleCollapsing", 154);
        return;
    }
    const int prev = k - 1;
    const int next = k;
    if (!isCollapsible(prev) && !isCollapsible(next))
        return;
    const auto stretch = [this](int pane) {
        const QSizePolicy policy = widget(pane)->sizePolicy();
        return orientation() == Qt::Horizontal ? policy.horizontalStretch() : policy.verticalStretch();
    };
    if (sizes[prev] != 0 && sizes[next] != 0) {
        // Saved before the move, because afterwards the collapsed pane's size would read as zero.
        m_savedSizes = sizes;
        // When both panes may collapse, the one before the handle goes. Otherwise the handle moves
        // to the far end, which closes the pane after it.
        if (isCollapsible(prev))
            moveSplitter(0, k);
        else
            moveSplitter(orientation() == Qt::Horizontal ? width() : height(), k);
        return;
    }
    // A pane added or removed since the save makes the stored list useless, as its indexes no
    // longer match.
    const bool savedFit = m_savedSizes.size() == panes;
    if (sizes[next] == 0 && sizes[prev] != 0) {
        if (savedFit && m_savedSizes[next] > 0) {
            // This restores the sizes of all panes, not just of the two beside the handle.
            setSizes(m_savedSizes);
            return;
        }
        const int f = sizes[prev];
        const int sPrev = stretch(prev);
        const int sNext = stretch(next);
        // With stretch factors 1 and 3, an open pane of 400 gives 400 * 3 / 4 = 300 to the
        // reopened one and keeps 100. A zero factor on either side selects the fixed share.
        const int w = sPrev != 0 && sNext != 0 ? f * sNext / (sPrev + sNext) : f * kSmallShare / kWholeShare;
        if (f > 0) {
            sizes[prev] = std::max(0, f - w);
            sizes[next] = w;
            setSizes(sizes);
        }
        return;
    }
    if (sizes[prev] == 0) {
        if (savedFit && m_savedSizes[prev] > 0) {
            setSizes(m_savedSizes);
            return;
        }
        const int b = sizes[next];
        const int sPrev = stretch(prev);
        const int sNext = stretch(next);
        const int w = sPrev != 0 && sNext != 0 ? b * sPrev / (sNext + sPrev) : b * kSmallShare / kWholeShare;
        sizes[prev] = w;
        sizes[next] = std::max(0, b - w);
        setSizes(sizes);
    }
}

TSplitterHandle::TSplitterHandle(Qt::Orientation orientation, QSplitter* parent) : QSplitterHandle(orientation, parent)
{
    setAttribute(Qt::WA_Hover);
}

void TSplitterHandle::mouseDoubleClickEvent(QMouseEvent*)
{
    emit signalToggleCollapsing(this);
}

void TSplitterHandle::mouseMoveEvent(QMouseEvent* event)
{
    // Only the handle that took the press drags the splitter.
    if (QWidget::mouseGrabber() == this)
        QSplitterHandle::mouseMoveEvent(event);
}

void TSplitterHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.rect = contentsRect();
    option.palette = palette();
    // Replaces the state that initFrom derived from the widget, so the handle is drawn enabled
    // even in a disabled splitter.
    option.state = QStyle::State_Enabled;
    if (orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    if (underMouse())
        option.state |= QStyle::State_MouseOver;
    splitter()->style()->drawControl(QStyle::CE_Splitter, &option, &painter, splitter());
}
