#pragma once

#include <QStyle>

// What the application style draws and measures beyond the toolkit's own lists. They are passed like the standard
// values: style()->drawControl(CE_RibbonTabLabel, &option, &painter, this). The options are in style_options.h.

/// Takes a QStyleOptionHeader.
inline constexpr auto CE_RibbonTabLabel = QStyle::ControlElement(QStyle::CE_CustomBase + 1);
/// Takes a QStyleOptionToolButton.
inline constexpr auto CE_RibbonMainButtonLabel = QStyle::ControlElement(QStyle::CE_CustomBase + 2);
/// Left empty by the application style.
inline constexpr auto CE_RibbonTabBar = QStyle::ControlElement(QStyle::CE_CustomBase + 3);
/// Takes a TRibbonStyleOption.
inline constexpr auto CE_RibbonPanelBackground = QStyle::ControlElement(QStyle::CE_CustomBase + 4);
/// Takes a QStyleOptionGroupBox whose lineWidth is the height of the caption.
inline constexpr auto CE_RibbonPanelCaption = QStyle::ControlElement(QStyle::CE_CustomBase + 5);
/// Takes a QStyleOptionToolButton, with the HasMenu feature while the panel is open.
inline constexpr auto CE_FoldedRibbonPanel = QStyle::ControlElement(QStyle::CE_CustomBase + 6);
/// Takes a QStyleOptionSizeGrip.
inline constexpr auto CE_MenuStatusBar = QStyle::ControlElement(QStyle::CE_CustomBase + 7);
inline constexpr auto CE_MenuBarItemBackground = QStyle::ControlElement(QStyle::CE_CustomBase + 8);
inline constexpr auto CE_MenuBarItemLabel = QStyle::ControlElement(QStyle::CE_CustomBase + 9);

inline constexpr auto PE_RibbonTabBarButton = QStyle::PrimitiveElement(QStyle::PE_CustomBase + 1);
inline constexpr auto PE_RibbonTab = QStyle::PrimitiveElement(QStyle::PE_CustomBase + 2);
/// Takes a TRibbonTitleBarOption.
inline constexpr auto PE_RibbonContextualTabHeaders = QStyle::PrimitiveElement(QStyle::PE_CustomBase + 3);
inline constexpr auto PE_GalleryBackground = QStyle::PrimitiveElement(QStyle::PE_CustomBase + 4);
inline constexpr auto PE_GalleryFrame = QStyle::PrimitiveElement(QStyle::PE_CustomBase + 5);
inline constexpr auto PE_ToolTipFrame = QStyle::PrimitiveElement(QStyle::PE_CustomBase + 6);
/// Takes a TBackstageStyleOption.
inline constexpr auto PE_BackstagePanel = QStyle::PrimitiveElement(QStyle::PE_CustomBase + 7);
inline constexpr auto PE_EditAreaPanel = QStyle::PrimitiveElement(QStyle::PE_CustomBase + 8);
/// Takes a QStyleOptionTabWidgetFrame.
inline constexpr auto PE_HighlightFrame = QStyle::PrimitiveElement(QStyle::PE_CustomBase + 9);
/// Takes a TDockTabMenuButtonOption.
inline constexpr auto PE_DockTabMenuButton = QStyle::PrimitiveElement(QStyle::PE_CustomBase + 10);
inline constexpr auto PE_PopupMenuArrow = QStyle::PrimitiveElement(QStyle::PE_CustomBase + 11);

/// 0 for anything but a QStyleOptionToolButton.
inline constexpr auto PM_FoldedPanelButtonWidth = QStyle::PixelMetric(QStyle::PM_CustomBase + 1);
/// Three rows of small buttons, without the caption.
inline constexpr auto PM_RibbonPanelHeight = QStyle::PixelMetric(QStyle::PM_CustomBase + 2);
inline constexpr auto PM_RibbonPanelCaptionHeight = QStyle::PixelMetric(QStyle::PM_CustomBase + 3);
inline constexpr auto PM_RibbonTabBarHeight = QStyle::PixelMetric(QStyle::PM_CustomBase + 4);
inline constexpr auto PM_MinimumControlHeight = QStyle::PixelMetric(QStyle::PM_CustomBase + 5);
inline constexpr auto PM_ItemExtraWidth = QStyle::PixelMetric(QStyle::PM_CustomBase + 6);
/// These two are 0, for a wrapping style to move the tab bar of a tab widget.
inline constexpr auto PM_TabBarTopOffset = QStyle::PixelMetric(QStyle::PM_CustomBase + 7);
inline constexpr auto PM_TabBarLeftOffset = QStyle::PixelMetric(QStyle::PM_CustomBase + 8);
inline constexpr auto PM_TabIconTextSpacing = QStyle::PixelMetric(QStyle::PM_CustomBase + 9);
inline constexpr auto PM_TabFrameMargin = QStyle::PixelMetric(QStyle::PM_CustomBase + 10);
inline constexpr auto PM_TabScrollButtonTopInset = QStyle::PixelMetric(QStyle::PM_CustomBase + 11);
inline constexpr auto PM_TabScrollButtonBottomInset = QStyle::PixelMetric(QStyle::PM_CustomBase + 12);
inline constexpr auto PM_SliderTickLength = QStyle::PixelMetric(QStyle::PM_CustomBase + 13);

inline constexpr auto SE_TabBarTabIcon = QStyle::SubElement(QStyle::SE_CustomBase + 1);

/// Takes a TStyleHintReturnNamedColor and answers a QRgb.
inline constexpr auto SH_NamedThemeColor = QStyle::StyleHint(QStyle::SH_CustomBase + 1);
inline constexpr auto SH_ThemeReservedFlag = QStyle::StyleHint(QStyle::SH_CustomBase + 2);
