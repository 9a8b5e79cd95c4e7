#pragma once

#include "qtx/style/modern/style_properties.h"
#include "qtx/style/modern/styled_widgets.h"

#include <QStyleOption>

#include <vector>

/// Extends one of the toolkit's options so that qstyleoption_cast knows it, also after copying.
template <class Base, int kType, int kVersion>
struct TExtendedStyleOption : Base {
    enum StyleOptionType { Type = kType };
    enum StyleOptionVersion { Version = kVersion };

    TExtendedStyleOption()
    {
        this->type = kType;
        this->version = kVersion;
    }
    TExtendedStyleOption(const TExtendedStyleOption& other) : Base(other)
    {
        this->type = other.type;
        this->version = other.version;
    }
    TExtendedStyleOption& operator=(const TExtendedStyleOption&) = default;
};

/// A tool button that is joined to its neighbours, or that consists of two coloured parts.
struct TToolButtonGroupOption : TExtendedStyleOption<QStyleOptionToolButton, QStyleOption::SO_ToolButton, 2> {
    /// Set `version` to this for the members from singlePart on to count.
    static constexpr int kTwoPartVersion = 3;

    TToolButtonGroupOption() = default;
    /// Copies the option, with its group members when it has them, and applies the properties of the widget.
    TToolButtonGroupOption(const QStyleOptionToolButton& option, const QWidget* widget);

    int groupStyle = kGroupStyleStandard;
    int groupPosition = kGroupSingle;
    int groupColor = kGroupColorDefault;
    bool groupSplit = false;

    bool singlePart = false; ///< The first part fills the whole button.
    QRect firstPartRect;     ///< Shows the text.
    QRect secondPartRect;    ///< Shows the icon; lit unless it is grey.
    int firstPartColor = kGroupColorDefault;
    int secondPartColor = kGroupColorDefault;
};

struct TMenuItemStyleOption : TExtendedStyleOption<QStyleOptionMenuItem, QStyleOption::SO_MenuItem, 2> {
    bool usePaletteText = false; ///< In place of the theme's menu text colour.
};

struct TTabGroupFrameOption : TExtendedStyleOption<QStyleOptionTabWidgetFrame, QStyleOption::SO_TabWidgetFrame,
                                                   QStyleOptionTabWidgetFrame::Version + 1> {
    bool firstTabActive = false;
    ETabBarKind barKind = kToolWindowTabs;
};

/// For CE_DockWidgetTitle.
struct TDockTitleStyleOption : TExtendedStyleOption<QStyleOptionDockWidget, QStyleOption::SO_CustomBase + 3, 2> {
    QIcon icon;
    QString richTitle; ///< A two-part caption, shown in place of the title.
};

struct TDockTabMenuButtonOption : TExtendedStyleOption<QStyleOption, QStyleOption::SO_CustomBase + 5, 1> {
    QIcon icon;
    QSize iconSize;
};

struct TBackstageStyleOption : TExtendedStyleOption<QStyleOption, QStyleOption::SO_CustomBase + 1, 1> {
    enum EFrameKind : int { kNoFrame = 0, kFrameOpenAtTop = 1, kTopLine = 2 };

    int firstColumnRight = 0;
    int pageColumnRight = 0; ///< The right edge of the page's own navigator column; 0 without one.
    int headerHeight = 0;
    int textIndent = 0;
    int placement = 1; ///< Floating (0) or one of the docked sizes.
    int frameKind = kNoFrame;
    QString pathText; ///< Rich text.
};

struct TRibbonStyleOption : TExtendedStyleOption<QStyleOption, QStyleOption::SO_CustomBase + 2, 1> {
    QPixmap logoPixmap;
    QRect logoRect;
};

/// For CC_TitleBar of the ribbon, which consists of the headers above contextual tabs.
struct TRibbonTitleBarOption : TExtendedStyleOption<QStyleOptionTitleBar, QStyleOption::SO_ComplexCustomBase + 2, 1> {
    struct THeader {
        int color = 0; ///< 1 to 7: green, blue, red, yellow, cyan, purple, orange.
        QRect rect;
        QString title;
    };

    std::vector<THeader> headers;
};

/// The question and the answer of SH_NamedThemeColor.
struct TStyleHintReturnNamedColor : QStyleHintReturn {
    enum StyleOptionType { Type = SH_Default + 0x100 };
    enum StyleOptionVersion { Version = 1 };

    TStyleHintReturnNamedColor() : QStyleHintReturn(Version, Type) {}

    QByteArray category;
    QByteArray name;
    QColor defaultColor;
    bool found = false;
};
