/*
 * Paints the flat panel of a section and the group-styled header above it. The panel takes its
 * colour from the theme once, through its palette. The header keeps a colour type that reaches the
 * style by two routes: as dynamic properties on the side widget or the header itself, and as
 * fields of the option that paintEvent fills in.
 */
#include "qtx/controls/frames/sub_frame.h"

#include "qtx/style/modern/style_options.h"
#include "qtx/style/modern/style_properties.h"
#include "qtx/style/theme/color_theme.h"

#include <QPainter>
#include <QStyleOptionToolButton>

namespace {

/// The "_cm_GroupColor" of each colour type.
int GroupColorOf(int type)
{
    // Types 1 and 2 map crosswise, to 3 and 2. A type outside 0 to 4 gives -1, which SetColorType
    // takes as leaving the colour property alone.
    static constexpr int kColors[5] = {1, 3, 2, 4, 5};
    return type >= 0 && type < 5 ? kColors[type] : -1;
}

} // namespace

TSubFrame::TSubFrame(QWidget* parent) : QFrame(parent)
{
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(GetColorTheme().masterSection.contentsBackground));
    setPalette(palette);
}

void TSubFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor colour = palette().color(QPalette::Window);
    const QRect area(0, 0, width(), height());
    painter.fillRect(area, colour);
    painter.setPen(colour);
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
    // height, hence the reduction by one.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

TSubFrameHeader::TSubFrameHeader(QWidget* parent) : QToolButton(parent)
{
    Init();
}

void TSubFrameHeader::Init()
{
    // Colour 1 is the one that GroupColorOf gives for the initial type 0, so property and
    // m_colorType start in agreement.
    setProperty(kGroupColorProperty, 1);
    setProperty(kGroupStyleProperty, 0);
    setCheckable(true);
    setFixedHeight(m_headerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    setFont(bold);
}

// Gives the widget colour 1 whatever the present type is, so SetColorType has to come after this
// call. Null detaches the side widget, and the header is then painted as a single part.
void TSubFrameHeader::SetSideWidget(QWidget* widget)
{
    m_sideWidget = widget;
    if (!widget)
        return;
    widget->setFixedSize(m_headerHeight, m_headerHeight);
    widget->setProperty(kGroupProperty, true);
    widget->setProperty(kGroupStyleProperty, 0);
    widget->setProperty(kGroupPositionProperty, int(kGroupRight));
    widget->setProperty(kGroupColorProperty, 1);
    widget->setProperty(kNoDisabledPanelProperty, true);
}

void TSubFrameHeader::SetColorType(int type)
{
    if (type != m_colorType) {
        m_colorType = type;
        const int colour = GroupColorOf(type);
        if (m_sideWidget) {
            if (colour >= 0)
                m_sideWidget->setProperty(kGroupColorProperty, colour);
            m_sideWidget->setProperty(kGroupForcedColorProperty, type != 0);
            m_sideWidget->update();
        } else if (colour >= 0) {
            setProperty(kGroupColorProperty, colour);
        }
    }
    update();
}

void TSubFrameHeader::paintEvent(QPaintEvent*)
{
    QStyleOptionToolButton base;
    initStyleOption(&base);
    // Cleared before the option is built from base, so the style never sees the checked state.
    base.state &= ~QStyle::State_On;
    TToolButtonGroupOption option(base, this);
    option.version = TToolButtonGroupOption::kTwoPartVersion;
    option.groupStyle = kGroupStyleStandard;
    option.groupPosition = kGroupSingle;
    option.groupColor = kGroupColorDefault;
    option.groupSplit = false;
    option.singlePart = !m_sideWidget;
    // QRect takes inclusive corners here. A header of 200 by 22 gets a first part over x 0 to 177
    // and a second over 178 to 199, the square that a side widget of the header's height fills.
    option.firstPartRect = QRect(QPoint(0, 0), QPoint(width() - height() - 1, height() - 1));
    option.secondPartRect = QRect(QPoint(width() - height(), 0), QPoint(width() - 1, height() - 1));
    option.firstPartColor = 1;
    option.secondPartColor = GroupColorOf(m_colorType);

    QPainter painter(this);
    style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
}
