/*
 * Sorts the mouse presses of a slider before the toolkit sees them. A press is first tested for
 * the reset gestures, then for a hit on the handle, and the rest goes to QSlider unchanged.
 * Dragging itself stays with QSlider; only the style's button hints are swapped while it handles a
 * press on the handle.
 */
#include "qtx/controls/sliders/slider.h"

#include "qtx/style/modern/modern_style.h"
#include "qtx/style/theme/color_theme.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleOptionSlider>

#include <cmath>

void SetWindowTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(color));
    widget->setPalette(palette);
}

TSlider::TSlider(QWidget* parent) : QSlider(parent)
{
    setWhatsThis(tr("For complete information, see <a href=\"sliders.html\">Sliders</a>"));
    SetWindowTextColor(this, GetColorTheme().slider.grooveRect);
}

TSlider::~TSlider()
{
    // Override cursors form one stack for the whole application, so any left here would outlive
    // the slider.
    for (; overrideCursorDepth > 0; --overrideCursorDepth)
        QGuiApplication::restoreOverrideCursor();
}

bool TSlider::HitsHandle(const QMouseEvent& event) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QPoint point(int(std::lround(event.localPos().x())), int(std::lround(event.localPos().y())));
    return style()->hitTestComplexControl(QStyle::CC_Slider, &option, point, this) == QStyle::SC_SliderHandle;
}

void TSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton ||
        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier))) {
        emit signalResetValueRequest();
        event->accept();
        return;
    }
    if (!HitsHandle(*event)) {
        QSlider::mousePressEvent(event);
        return;
    }
    // A press on the handle drags it from where it was grabbed; the hints are the style's, for this press only.
    struct THintScope {
        // The initialisers copy the style's shared hints before they are changed below; the
        // destructor puts them back once QSlider has returned.
        int absolute = TModernStyle::sliderAbsoluteSetButtons;
        int page = TModernStyle::sliderPageSetButtons;
        ~THintScope()
        {
            TModernStyle::sliderAbsoluteSetButtons = absolute;
            TModernStyle::sliderPageSetButtons = page;
        }
    } scope;
    // With no button set to jump, QSlider takes its paging branch, which hit-tests the handle and
    // keeps the grab offset.
    TModernStyle::sliderAbsoluteSetButtons = 0;
    TModernStyle::sliderPageSetButtons = Qt::LeftButton;
    QSlider::mousePressEvent(event);
}

void TSlider::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (HitsHandle(*event)) {
        emit signalResetValueRequest();
        event->accept();
    }
}
