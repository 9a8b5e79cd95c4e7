/*
 * Connects faders and rulers to a shared host that holds the gain table and the tick rows. A moved
 * slider first reports its position to the host, then looks up the gain to show in the popup. A
 * new height goes to the host as well, which recomputes the tick rows that TSliderRuler reads when
 * it paints. Without a host the slider reports nothing and the ruler stays blank.
 */
#include "qtx/controls/sliders/gain_slider.h"

#include "base/texts/number_texts.h"
#include "qtx/controls/sliders/gain_slider_host.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/modern/modern_style.h"
#include "qtx/style/modern/style_properties.h"
#include "qtx/style/theme/color_theme.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionSlider>
#include <QToolTip>

#include <climits>

namespace {

constexpr int kRulerTickMetric = QStyle::PM_CustomBase + 13;

} // namespace

TGainSlider::TGainSlider(QWidget* parent) : TSlider(parent), label(tr("Gain"))
{
    setMinimumSize(18, 100);
    setProperty(kDarkBackgroundProperty, true);
    setAttribute(Qt::WA_NoMousePropagation);
    if (TAudioSliderStyle* style = GetAudioSliderStyle())
        setStyle(style);
    connect(this, &QSlider::valueChanged, this, &TGainSlider::_sliderChanged);
}

void TGainSlider::_Unlink(bool state)
{
    unlinked = state;
}

void TGainSlider::_sliderChanged(int value)
{
    if (!host)
        return;
    host->OnSliderValueChanged(value, channelIndex, unlinked);
    // The index is limited to the table's positions, so a value of 12000 would read entry 9999. A
    // table not yet built yields a gain of 0.
    const size_t index = size_t(std::clamp(value, 0, TAbstractGainSliderHost::kPositions - 1));
    ShowGainPopup(true, index < host->gainTable.size() ? float(host->gainTable[index]) : 0.0f);
}

int TGainSlider::MoveRange() const
{
    QStyleOptionSlider option;
    // Supplies the present size and orientation, from which the style works out the groove length
    // left over by the handle.
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return style()->pixelMetric(QStyle::PM_SliderSpaceAvailable, &option, this);
}

void TGainSlider::UpdateTicks()
{
    // This path has no equal-height check, so it also serves a change of travel at the same
    // height. The host works with its stored height, not with one passed from here.
    if (host)
        host->UpdateTickPixels(MoveRange());
}

void TGainSlider::ShowGainPopup(bool onValueChange, float gain)
{
    if (!popupEnabled || !isVisible())
        return;
    char16_t level[kFormattedTextSize];
    AudioLevelToStringW(level, LevelKind::kGainAsDecibels, NumberFormat::Decimals(1) | NumberFormat::kPlusSign, nullptr,
                        gain);
    const QString text = QString("%1: %2").arg(label, QString::fromUtf16(level));
    // TODO(qtx): the application's popup text window, once it exists, in place of the toolkit's tool tip.
    if (onValueChange)
        QToolTip::showText(mapToGlobal(QPoint(0, 0)), text, this, QRect(), 1500);
    else
        QToolTip::showText(mapToGlobal(QPoint(0, 0)), text, this, rect());
}

bool TGainSlider::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // TODO(qtx): consume the event while the assistant's "ShowTips" setting is off.
        ShowGainPopup(false, 1.0f);
    }
    return TSlider::event(event);
}

void TGainSlider::paintEvent(QPaintEvent* event)
{
    if (!caption.isEmpty()) {
        // The enclosing block ends this painter before the base class paints, because a widget can
        // have just one active painter. The slider is drawn over the caption.
        QPainter painter(this);
        painter.setPen(GetColorTheme().masterSection.sliderGrooveRect.lighter(150));
        painter.drawText(QRect(QPoint(0, 2), QPoint(width() - 1, height() - 1)), Qt::AlignHCenter | Qt::AlignTop,
                         caption);
    }
    TSlider::paintEvent(event);
}

void TGainSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A change of width alone leaves the tick rows valid. The host compares heights again, so of
    // several sliders resized to one height just the first causes a recomputation.
    if (!host || host->IsTickUpdateSuspended(isVisible(), channelIndex) ||
        event->size().height() == event->oldSize().height())
        return;
    int h = event->size().height();
    if (h < 0)
        h = 0;
    else if (h == INT_MAX)
        h = height();
    host->OnSliderResized(h, MoveRange());
}

TSliderRuler::TSliderRuler(QWidget* parent, bool showLabels, int alignment)
    : QWidget(parent), m_alignment(alignment), m_showLabels(showLabels)
{
    if (TAudioSliderStyle* style = GetAudioSliderStyle())
        setStyle(style);
    // Read after setStyle, so that style() asks the audio style for the metric when there is one.
    m_tickLength = style()->pixelMetric(QStyle::PixelMetric(kRulerTickMetric), nullptr, this);
    int width = m_tickLength;
    if (m_showLabels)
        width += QFontMetrics(TAutoSetting_Fonts::GetFont(EFontId::Small)).horizontalAdvance("- 0,025");
    setMinimumWidth(width);
}

void TSliderRuler::paintEvent(QPaintEvent*)
{
    if (!host)
        return;
    QPainter painter(this);
    const QColor colour = GetColorTheme().masterSection.sliderTicks;
    painter.setPen(colour);
    const QFont& regular = TAutoSetting_Fonts::GetFont(EFontId::Small);
    const QFont& bold = TAutoSetting_Fonts::GetFont(EFontId::Small, EFontVariant::Bold);
    const int fontHeight = QFontMetrics(regular).height();
    // Entry i belongs to pixel row i, so the ruler must share the slider's top and height for its
    // ticks to line up with the handle.
    const int rows = std::min(height(), int(host->tickPixels.size()));
    for (int i = 0; i < rows; ++i) {
        const int v = host->tickPixels[i];
        if (v == TAbstractGainSliderHost::kNoTick)
            continue;
        const bool major = host->IsMajorTick(v, m_alignment);
        const int length = major ? m_tickLength : m_tickLength / 2;
        painter.save();
        painter.setBrush(colour);
        // With a tick length of 8, a minor tick is 4 long: at the right edge for alignment 2, on
        // pixels 2 to 5 for 132, and on pixels 0 to 3 otherwise. A major tick of 132 starts at the
        // left and has the full length.
        if (m_alignment == 2)
            painter.drawLine(width() - length, i, width(), i);
        else if (m_alignment == 132 && !major)
            painter.drawLine(length / 2, i, length + length / 2 - 1, i);
        else
            painter.drawLine(0, i, length - 1, i);
        painter.restore();

        if (!m_showLabels || !major)
            continue;
        char16_t text[kFormattedTextSize];
        DoubleToStringW(text, NumberFormat::SignificantDigits(3) | NumberFormat::kPlusSign, v / 100.0);
        painter.setFont(v == 0 ? bold : regular);
        // For row 100 and a font height of 12 the area runs from 92 to 104, centring the text two
        // pixels above the tick. The side towards the slider is then cut back so that the text
        // does not cover the tick.
        QRect area(QPoint(0, i - fontHeight / 2 - 2), QPoint(width(), i + fontHeight / 2 - 2));
        if (m_alignment == 2)
            area.setRight(width() - m_tickLength);
        else if (m_alignment == 1)
            area.setLeft(m_tickLength);
        painter.drawText(area, int(Qt::TextSingleLine) | int(Qt::AlignCenter), QString::fromUtf16(text));
    }
}
