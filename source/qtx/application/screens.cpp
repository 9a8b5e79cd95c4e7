/*
 * Answers questions about the connected screens and writes a report on them. The geometry
 * functions look a screen up through ScreenAt and turn a missing one into a null rectangle, so
 * callers need no pointer check. Apart from IsHighDpiScreenPresent, they ask the toolkit afresh at
 * each call and follow screens that come and go.
 */
#include "qtx/application/screens.h"

#include "base/logging/log.h"
#include "qtx/application/application.h"
#include "qtx/application/settings/app_settings.h"

#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {

template <class... Items>
QString ReportLine(const Items&... items)
{
    QString line;
    {
        // The inner block ends the stream before the line is read, so that everything written has
        // reached the string.
        QDebug stream(&line);
        (stream << ... << items);
    }
    return line.endsWith(u' ') ? line : line + u' ';
}

QStringList DescribeScreen(const QScreen& screen, int number)
{
    return {ReportLine("*** SCREEN #", number),
            ReportLine("Name", screen.name()),
            ReportLine("Physical Size", screen.physicalSize(), "mm"),
            ReportLine("Refresh Rate", screen.refreshRate()),
            ReportLine("Pixel Ratio", screen.devicePixelRatio()),
            ReportLine("Logical DPI", screen.logicalDotsPerInch()),
            ReportLine("Physical DPI", screen.physicalDotsPerInch()),
            ReportLine("Geometry", screen.geometry()),
            ReportLine("Avail geometry", screen.availableGeometry()),
            ReportLine("Virtual desktop including it", screen.availableVirtualGeometry())};
}

const QScreen* ScreenAt(int index)
{
    // With two screens, -3 gives the first and 2 gives null, because value() returns a default
    // element when out of range.
    return QGuiApplication::screens().value(std::max(index, 0));
}

float FractionOf(int share)
{
    switch (share) {
    case kHalfScreen: return 0.5f;
    case kThreeQuartersScreen: return 0.75f;
    case kNineTenthsScreen: return 0.9f;
    // Serves kTwoThirdsScreen as well as unknown numbers.
    default: return 0.666f;
    }
}

} // namespace

QStringList GetScreenReport(const TApplication& application)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* primary = QGuiApplication::primaryScreen();
    // The count is at least 1 even if the toolkit lists no screen. The primary index is fixed at 0
    // because the toolkit puts that screen first.
    QStringList report{ReportLine("*** SCREEN INFO ***"), ReportLine("Num. Screens:", std::max(screens.size(), 1)),
                       ReportLine("Virtual Desktop:", primary && primary->virtualSiblings().size() > 1),
                       ReportLine("Primary Screen Index:", 0),
                       ReportLine("HDPI Var option:", application.GetSettings().GetFlags().highDpiPassThrough)};
    for (int i = 0; i < screens.size(); ++i)
        report += DescribeScreen(*screens[i], i + 1);
    return report;
}

void LogScreenReport(const TApplication& application)
{
    // Saves building the report when nobody would see it.
    if (!LogCategorySystemInfo().isInfoEnabled())
        return;
    for (const QString& line : GetScreenReport(application))
        qCInfo(LogCategorySystemInfo) << line;
}

QRect GetFirstScreenGeometry()
{
    return GetScreenAt(0);
}

QRect GetScreenAt(int index)
{
    const QScreen* screen = ScreenAt(index);
    return screen ? screen->geometry() : QRect();
}

QRect GetAvailableScreenAt(int index)
{
    const QScreen* screen = ScreenAt(index);
    return screen ? screen->availableGeometry() : QRect();
}

int GetScreenIndex(const QScreen* screen)
{
    // The cast only matches the list's element type; the screen is compared, not changed.
    return QGuiApplication::screens().indexOf(const_cast<QScreen*>(screen));
}

int GetTotalScreenWidth()
{
    int width = 0;
    // Adds up widths whatever the arrangement: two 1920-pixel screens give 3840 even when one
    // stands above the other.
    for (const QScreen* screen : QGuiApplication::screens())
        width += screen->geometry().width();
    return width;
}

QRect GetCenteredScreenRect(const QWidget* widget, int share)
{
    const QRect base = widget && widget->screen() ? widget->screen()->geometry() : GetFirstScreenGeometry();
    const float fraction = FractionOf(share);
    const auto scaled = [](int length, float factor) { return int(std::lround(float(length) * factor)); };
    // The uncovered part is split evenly between both sides. Three quarters of a 1920 x 1080
    // screen at the origin leave margins of 0.125, giving position 240, 135 and size 1440 x 810.
    const float margin = (1 - fraction) / 2;
    return {base.left() + scaled(base.width(), margin), base.top() + scaled(base.height(), margin),
            scaled(base.width(), fraction), scaled(base.height(), fraction)};
}

bool IsHighDpiScreenPresent()
{
    // The first call fixes the answer, so a screen connected later does not change it. That call
    // needs the application object to exist: an empty screen list would fix it at false.
    static const bool present = std::ranges::any_of(
        QGuiApplication::screens(), [](const QScreen* screen) { return screen->devicePixelRatio() >= 2.0; });
    return present;
}
