/*
 * Works out where windows go so that they stay on a screen and do not hide one another.
 * FitRectInto does the clamping: AvoidScreenFrontier applies it on the screen that ChooseScreenFor
 * picks, MoveWidgetOnScreen on the anchor's screen and KeepWindowOnScreen on the window's own.
 * Twin windows are moved apart by random offsets, with ScatterFromTwinWindows choosing the
 * reference window and RandomNearbyPosition the point. Nothing is kept between calls except the
 * generator in GetRandomWindowPosition.
 */
#include "qtx/tool/windows/window_placement.h"

#include "base/logging/log.h"
#include "base/math/random_seed.h"
#include "qtx/application/screens.h"

#include <QApplication>
#include <QDockWidget>
#include <QScreen>
#include <QWindow>

#include <optional>
#include <random>

namespace {

int AreaOf(const QRect& rect)
{
    return rect.isEmpty() ? 0 : rect.width() * rect.height();
}

int ScreenIndexAt(const QPoint& point)
{
    // screenAt gives null for a point on no screen; a negative index is raised to 0, the first
    // screen.
    return std::max(GetScreenIndex(QGuiApplication::screenAt(point)), 0);
}

int DrawBelow(std::mt19937_64& generator, unsigned limit)
{
    // Scales the low 32 bits of a draw to 0 .. limit - 1 without a division. With limit 9, a low
    // word of 0x80000000 gives 2^31 * 9 / 2^32 = 4.
    return int((uint64_t(uint32_t(generator())) * limit) >> 32);
}

/// Nothing when the frame lies within one screen as it is.
std::optional<int> ChooseScreenFor(const QRect& frame, int screenCount)
{
    std::optional<int> best;
    int bestArea = 0;
    for (int index = 0; index < screenCount; ++index) {
        const QRect screen = GetAvailableScreenAt(index);
        qCInfo(LogCategoryWindowPos) << "Screen #" << index << screen;
        if (screen.contains(frame.topLeft())) {
            if (screen.contains(frame)) {
                qCInfo(LogCategoryWindowPos) << "OK Screen contains window fully";
                return std::nullopt;
            }
            qCInfo(LogCategoryWindowPos) << "screen contains top left";
            return index;
        }

        // The area measures how much of the frame this screen could show after the move, not how
        // much it shows now. An 800 x 600 frame gives 480000 on every screen it fits into, and
        // since only a larger area replaces the best one, the first such screen wins.
        const QRect adjusted = FitRectInto(frame, screen);
        qCInfo(LogCategoryWindowPos) << "adjusted rect" << adjusted;
        const int area = AreaOf(screen & adjusted);
        if (area == 0) {
            qCInfo(LogCategoryWindowPos) << "No intersection";
            continue;
        }
        qCInfo(LogCategoryWindowPos) << "intersection size" << area << bestArea;
        if (area > bestArea) {
            qCInfo(LogCategoryWindowPos) << "screen retained" << index;
            best = index;
            bestArea = area;
        }
    }
    // Reached without a choice when no screen yields an area, as for a frame of size 0 x 0.
    if (!best) {
        best = ScreenIndexAt(frame.center());
        qCInfo(LogCategoryWindowPos) << "Fallback screen" << *best << GetAvailableScreenAt(*best);
    }
    return best;
}

} // namespace

QRect FitRectInto(const QRect& rect, const QRect& area)
{
    // The far edge is applied last, so it wins when the rectangle is too large. On an area from 0
    // to 1919, a left of 1800 with width 300 becomes 1620, and a left of 0 with width 2000 becomes
    // -80. The + 1 is there because QRect::right() is left + width - 1.
    const int left = std::min(std::max(rect.left(), area.left()), area.right() + 1 - rect.width());
    const int top = std::min(std::max(rect.top(), area.top()), area.bottom() + 1 - rect.height());
    return {QPoint(left, top), rect.size()};
}

bool AvoidScreenFrontier(QWidget* window, QPoint& position, bool favourCentre)
{
    const QString name = window->windowTitle().isEmpty() ? window->objectName() : window->windowTitle();
    const int screenCount = std::max(QGuiApplication::screens().size(), 1);
    const QRect frame(position, window->frameGeometry().size());
    qCInfo(LogCategoryWindowPos) << "Enter AvoidScreenFrontier" << position << favourCentre;
    qCInfo(LogCategoryWindowPos) << "Evaluating Window Position of" << name << frame;
    qCInfo(LogCategoryWindowPos) << screenCount << "screens";

    const std::optional<int> screen = ChooseScreenFor(frame, screenCount);
    if (!screen)
        return false;
    if (favourCentre) {
        qCInfo(LogCategoryWindowPos) << "Favor center" << frame;
        return false;
    }

    const QRect fitted = FitRectInto(frame, GetAvailableScreenAt(*screen));
    qCInfo(LogCategoryWindowPos) << "Adjust to fit in" << fitted;
    // An oversized frame may already stand where the fit puts it, such as at -80 for a width of
    // 2000 on 1920 pixels; that does not count as a change.
    if (fitted.topLeft() == position)
        return false;
    qCInfo(LogCategoryWindowPos) << "Avoid Screen Frontier" << name << position << "->" << fitted.topLeft();
    position = fitted.topLeft();
    return true;
}

void MoveWidgetOnScreen(QWidget* widget, const QPoint& anchor, const QPoint& offset, const QSize& hiddenSize)
{
    // The anchor alone decides the screen, so an offset that crosses the border does not carry the
    // widget to the neighbouring one. A hidden widget may not have its final size yet, hence the
    // size from the caller.
    const QRect wanted(anchor + offset, widget->isVisible() ? widget->size() : hiddenSize);
    widget->move(FitRectInto(wanted, GetScreenAt(ScreenIndexAt(anchor))).topLeft());
}

void KeepWindowOnScreen(QWidget* widget)
{
    if (!widget)
        return;
    QWidget* window = widget->window();
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    // A 900 x 600 frame has a third of 180000: with a strip 250 pixels wide showing (150000) it is
    // pulled in whole, with 400 pixels (240000) it stays. In the second case only a top above the
    // area is corrected, which keeps the title bar within reach.
    if (AreaOf(area & frame) < AreaOf(frame) / 3)
        window->move(FitRectInto(frame, area).topLeft());
    else if (window->y() < area.top())
        window->move(window->x(), area.top());
}

QRect GetWindowGlobalFrameRect(const QWidget* widget)
{
    if (!widget)
        return {};
    while (!widget->isWindow() && !qobject_cast<const QDockWidget*>(widget) && widget->parentWidget())
        widget = widget->parentWidget();
    const QRect frame = widget->frameGeometry();
    // A window's frameGeometry is already global, but that of a docked dock widget is relative to
    // its parent, so its origin has to be mapped.
    return widget->isWindow() ? frame : QRect(widget->mapToGlobal({}), frame.size());
}

QWidget* WidgetAtGlobalPos(QWidget* widget, const QPoint& point)
{
    if (!widget || !widget->isVisible())
        return nullptr;
    if (QWidget* child = widget->childAt(widget->mapFromGlobal(point)))
        return child;
    // A widget without a window handle of its own yields null here. The frame includes the title
    // bar, which childAt does not cover.
    const QWindow* window = widget->windowHandle();
    return window && window->frameGeometry().contains(point) ? widget : nullptr;
}

QPoint GetRandomWindowPosition()
{
    constexpr int kFarthest = 280;
    constexpr int kStep = 20;
    constexpr int kStepCount = 9;
    static std::mt19937_64 generator(1);
    // Nine steps of 20 give 280 down to 120 on each axis: a draw of 0 gives 280, a draw of 8 gives
    // 120.
    const int x = kFarthest - kStep * DrawBelow(generator, kStepCount);
    const int y = kFarthest - kStep * DrawBelow(generator, kStepCount);
    return {x, y};
}

void ScatterFromTwinWindows(QWidget* window, const QVector<QWidget*>& twins)
{
    if (!window || !window->isWindow())
        return;
    const QPoint origin = window->frameGeometry().topLeft();
    const QWidget* reference = QApplication::activeWindow();
    // An active twin causes a move wherever it stands, and it may be the window itself. Otherwise
    // only a twin with exactly the same top left corner counts. The search dereferences the
    // entries, so none may be null.
    if (!twins.contains(QApplication::activeWindow())) {
        const auto covered = std::find_if(twins.begin(), twins.end(), [&](const QWidget* twin) {
            return twin != window && twin->frameGeometry().topLeft() == origin;
        });
        reference = covered == twins.end() ? nullptr : *covered;
    }
    if (reference)
        window->move(RandomNearbyPosition(reference, origin));
}

QPoint RandomNearbyPosition(const QWidget* reference, const QPoint& origin)
{
    constexpr int kAttempts = 100;
    constexpr int kMinOffset = 20;
    constexpr int kMaxOffset = 80;

    const QRect area = reference->screen()->availableGeometry();
    std::mt19937_64 generator(GetRandomDeviceNumber());
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Offsets run from -79 to 80. Those under 20 on either axis are drawn again, so that both
        // the title bar and the left edge of the other window stay visible. Only the top left
        // corner is tested against the area, not the window's size.
        const int dx = kMaxOffset - DrawBelow(generator, 2 * kMaxOffset);
        const int dy = kMaxOffset - DrawBelow(generator, 2 * kMaxOffset);
        const QPoint candidate = origin + QPoint(dx, dy);
        if (std::abs(dx) >= kMinOffset && std::abs(dy) >= kMinOffset && area.contains(candidate))
            return candidate;
    }
    return origin;
}
