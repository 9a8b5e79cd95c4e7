/*
 * Holds the resolved colours as plain records without logic, gathered in TThemeColors, which
 * TColorTheme inherits. A default QColor is invalid, so apart from two fixed marker colours a
 * member has no usable value until its key is read. ReadWindowElementKeys fills the window
 * elements and ReadColorKeys the other categories, both after the base palette, from which some
 * defaults derive. TColorTheme then copies some members into palettes, so changing a member later
 * does not reach a palette until that palette is rebuilt.
 */
#pragma once

#include <QColor>

/// The resolved colours of a theme: one record for each category, one member for each key.
namespace ThemeColors {

// Filled in a pass of its own, so these colours and their palettes can be refreshed without
// reading the other categories.
struct TWindowElementColors {
    QColor activeWindowBorder;
    QColor dockSplitter;
    QColor dockSplitterHilited;
    QColor generalWidgetFrames;
    QColor groupBoxWidgetFrames;
    QColor recordingDialog;
    QColor recordedTrack;
    // This and the next two become the Window role of dialogPalette, startupDialogPalette and
    // mainWindowPalette, the same in the active, inactive and disabled groups. The other roles of
    // those palettes come from the base palette.
    QColor dialogBackground;
    QColor dialogStartupBackground;
    QColor mainWindowBackground;
};

struct TControlColors {
    QColor searchFieldNothingFound;
    QColor helpTextBackground;
    QColor lineEditButtonHoverBackground;
    QColor lineEditHighFocus;
    QColor editBorder;
    QColor editBorderHover;
    QColor editBorderDisabled;
    QColor namingSchemeBackground;
    QColor knobGeneral;
    QColor knobTicks;
    QColor dropDownArrows;
};

// Used for two separate sets, hoverBox1 and hoverBox2, so a member added here exists in both and
// needs a value in each.
struct THoverBoxColors {
    QColor borderChecked;
    QColor borderPressed;
    QColor borderHovered;
    QColor hoveredTopGradient;
    QColor hoveredBottomGradient;
    QColor pressedTopGradient;
    QColor pressedBottomGradient;
    QColor checkedTopGradient;
    QColor checkedBottomGradient;
};

struct TTabColors {
    QColor documentTextDisabled;
    QColor documentTextSelected;
    QColor documentText;
    QColor dialogTextDisabled;
    QColor dialogTextSelected;
    QColor dialogText;
    QColor dockTextDisabled;
    QColor dockTextSelected;
    QColor dockText;
    QColor dockSelectedIconColor;
    QColor projectBase;
    QColor documentBackground;
    QColor spinWheelActiveTab;
    QColor spinWheelInactiveTab;
};

struct TBackstageColors {
    QColor navigationButton;
    QColor navigationButtonHighlighted;
    QColor filePath;
    QColor separator;
    QColor backHeadTop;
    QColor backHeadBottom;
    QColor backCol1Top;
    QColor backCol1Bottom;
    QColor backCol2Top;
    QColor backCol2Bottom;
};

struct TCommandBarColors {
    QColor buttonSeparator;
    QColor backgroundTop;
    QColor backgroundBottom;
    QColor border;
};

struct TPluginCommandBarColors {
    QColor bottom;
    QColor top;
};

// Shared by the main and the tool menu bar, each of which gets its own palette. Only the three
// text colours go into it; the popped-up ones are left for code that reads the record.
struct TMenuBarColors {
    QColor poppedUpBorder;
    QColor poppedUpTop;
    QColor poppedUpBottom;
    // Becomes ButtonText in the active and inactive groups, while textDisabled takes the disabled
    // one.
    QColor text;
    QColor textDisabled;
    // Becomes HighlightedText in all three groups, so a disabled entry has no separate selected
    // colour.
    QColor textSelected;
};

// Ten of these can be chosen at run time through ETextColor and GetTextColor; the others, such as
// brown or dialogError, are reached only as members. Offering another one by kind takes an
// enumerator and a case in that switch.
struct TTextColors {
    QColor blue;
    QColor blueForButtons;
    QColor red;
    QColor green;
    QColor orange;
    QColor yellow;
    QColor pink;
    QColor purple;
    QColor gray;
    QColor brown;
    QColor forLightBackground;
    QColor forDarkBackground;
    QColor metaDataAttributes;
    QColor batchSpecificPlugin;
    QColor montageCdPause;
    QColor pathLowColor;
    QColor logWindowWarning;
    QColor selectedFileGroup;
    QColor dialogError;
    QColor dialogWarning;
    QColor dialogGoodStatus;
    QColor dialogBlueInfo;
};

struct TGradientColors {
    QColor blue;
    QColor gray;
    QColor orange;
    QColor turquoise;
    QColor red;
    QColor green;
    QColor purple;
};

// Six members, the background, the three plain text states and the two plain highlights, also feed
// itemViewPalette, from which listPalette is copied.
struct TItemViewColors {
    QColor headerTop;
    QColor headerBottom;
    QColor headerEdge;
    QColor headerColumnSeparator;
    QColor gridLine;
    QColor headerText;
    // Becomes the Base role of itemViewPalette and, through the copy, of listPalette.
    QColor background;
    // Serves more than plain text: it is also the HighlightedText of inactive and disabled item
    // views, and of enabled combo-box lists. It therefore has to be legible on highlightInactive
    // and on menu.selectedItemBackground as well as on background.
    QColor text;
    QColor textSeparator;
    QColor columnAsSeparator;
    QColor backgroundIcon;
    QColor highlightHoverActive;
    QColor highlightHoverInactive;
    // The palette takes this colour with its alpha replaced by 100, so an alpha set in the theme
    // shows only where the member is read directly.
    QColor highlightActive;
    // Highlight of both the inactive and the disabled group, with its alpha unchanged.
    QColor highlightInactive;
    // Reaches the palette for the active group only; the other groups use text.
    QColor textHighlighted;
    QColor textDisabled;
};

struct TMenuColors {
    QColor text;
    QColor textInline;
    QColor textDisabled;
    QColor separator;
    QColor separatorText;
    QColor separatorShadow;
    QColor leftVerticalLane;
    QColor background;
    QColor frame;
    // Also the highlight of listPalette and menuPalette, in the active and inactive groups, so
    // changing it affects combo-box lists too.
    QColor selectedItemBackground;
    QColor selectedItemBackgroundInline;
};

struct TStatusBarColors {
    QColor border;
    QColor gradientTop;
    QColor gradientMid;
    QColor gradientBottom;
    // Becomes WindowText in statusBarPalette, for the disabled group as well.
    QColor text;
    // Becomes Window in statusBarLabelPalette, a separate palette whose text still comes from the
    // base palette and not from the member above.
    QColor labelItemBackground;
};

struct TRibbonColors {
    QColor background;
    QColor minimizedEdgeTop;
    QColor minimizedEdgeBottom;
    QColor galleryBackgroundHovered;
    QColor galleryBackground;
    QColor galleryBorder;
    QColor tabBarBackground;
    QColor tabMainText;
    QColor tabText;
    QColor tabTextDisabled;
    QColor tabTextHovered;
    QColor tabTextSelected;
    // WindowText of ribbonPanelCaptionPalette, with the next member as its Button role.
    QColor panelCaptionText;
    QColor panelCaptionBackground;
    QColor panelClientText;
    // Has two uses in ribbonPanelPalette: the disabled WindowText and ButtonText, and the Light
    // role in all groups. A change made for disabled text therefore also alters whatever is drawn
    // with Light.
    QColor panelClientGrayText;
};

struct TSliderColors {
    QColor grooveRect;
    QColor ticks;
    QColor rangeSliderMiddleHandle;
    QColor rangeSliderGrooveRect;
};

struct TCaptionBarColors {
    QColor textLeftPart;
    QColor textDisabledLeftPart;
    QColor textRightPart;
    QColor textDisabledRightPart;
};

struct TEditAreaColors {
    QColor rulerBackground;
    QColor rulerSeparator;
    QColor rulerRange;
    QColor rulerRangeSeparator;
    QColor rulerCorrectionScanRange;
    QColor rulerCorrectionScanRangeSeparator;
    QColor rulerTicks;
    QColor montageMarkerAttachments;
    QColor trackheaderForeground;
    QColor trackheaderForegroundSelected;
    QColor trackheaderBackground;
    QColor trackheaderSelected;
    QColor trackheaderLogoForeground;
    QColor trackheaderLogoForegroundSelected;
    QColor trackheaderBarForeground;
    QColor trackheaderBarForegroundSelected;
    QColor trackheaderBarsBackground;
    QColor trackheaderBarsSelected;
    QColor trackheaderLockOpen;
    QColor trackheaderLockClose;
    QColor trackheaderLockOpenSelected;
    QColor trackheaderLockCloseSelected;
    QColor trackheaderMeterBackground;
    QColor trackheaderMeterBackgroundSelected;
    QColor trackheaderIconBackground;
    QColor trackheaderIndexLabelForeground;
    QColor trackheaderIndexLabelBackground;
    QColor trackheaderSeparators;
    QColor quickAccessBarBackground;
};

struct TMasterSectionColors {
    QColor meterBackground;
    QColor meterSafeBottom;
    QColor meterSafeTop;
    QColor meterDanger;
    QColor meterOver;
    QColor slotIconsChecked;
    QColor slotIcons;
    QColor slotIconsDisabled;
    QColor contentsBackground;
    QColor levelTextColor;
    QColor sliderGrooveRect;
    QColor sliderTicks;
};

struct TInspectorColors {
    QColor gainSliderSectionBackground;
    QColor panKnobTicks;
    QColor clipSliderGrooveRect;
    QColor trackSliderGrooveRect;
    QColor trackGroupSliderGrooveRect;
    QColor outputSliderGrooveRect;
};

struct TMarkerColors {
    QColor genericMarker;
    QColor cdTrackMarker;
    QColor cdTrackIndexMarker;
    QColor loopMarker;
    QColor exclusionMarker;
    QColor playbackMarker;
    QColor regionMarker;
    QColor errorMarker;
    // These two are the same in every theme.
    QColor temporaryMarker{0xB3F0FF};
    // The alpha byte is ignored, so 0x01C8FA is an opaque colour with red 1, green 200 and blue
    // 250.
    QColor correctionMarker{0x01C8FA};
};

struct TThemeIconColors {
    QColor touchBarLightPart;
    QColor touchBarDarkPart;
    QColor menuIconLightPart;
    QColor menuIconDarkPart;
    QColor itemViewIconLightPart;
    QColor itemViewIconDarkPart;
    QColor backstageViewIconLightPart;
    QColor backstageViewIconLightPartOn;
    QColor backstageViewIconDarkPart;
    QColor backstageViewIconDarkPartOn;
    QColor ribbonIconLightPart;
    QColor ribbonIconLightPartOn;
    QColor ribbonIconDarkPart;
    QColor ribbonIconDarkPartOn;
    QColor fileIconLightPart;
    QColor fileIconLightPartOn;
    QColor fileIconDarkPart;
    QColor fileIconDarkPartOn;
    QColor buttonIcons;
    QColor generalIconColor;
    QColor generalIconColorOn;
    // TColorTheme keeps just the lightness of this and the next colour, from 0 to 255, in integer
    // members of the same names. Hue has no effect there: the gray 0x404040 gives 64.
    QColor disabledIconsDark;
    QColor disabledIconsLight;
};

struct TThumbWheelColors {
    QColor frame;
    QColor backgroundGradientDark;
    QColor backgroundGradientLight;
    QColor backgroundGradientBetween;
    QColor wheelBorderGradientDark;
    QColor wheelBorderGradientLight;
    QColor wheelBorderGradientBetween;
    QColor wheelBackgroundGradientDark;
    QColor wheelBackgroundGradientLight;
    QColor wheelBorderShadowGradientDark;
    QColor wheelBorderShadowGradientLight;
};

struct TPluginGuiColors {
    QColor masterSectionBase;
    QColor masterSectionFinalProcessing;
    QColor masterSectionPlayback;
    QColor montageClip;
    QColor montageTrack;
    QColor montageMasterTrack;
    QColor captionLabel;
    QColor windowBackground;
    QColor windowBackgroundInactive;
    QColor captionThinFrame;
    QColor windowBorder;
};

} // namespace ThemeColors

// The key reader takes this base instead of TColorTheme, so it can fill the colours without
// knowing about the palettes.
struct TThemeColors {
    // Resolved before the other members, by its own reader.
    ThemeColors::TWindowElementColors windowElements;
    ThemeColors::TControlColors controls;
    ThemeColors::THoverBoxColors hoverBox1;
    ThemeColors::THoverBoxColors hoverBox2;
    ThemeColors::TTabColors tabs;
    ThemeColors::TBackstageColors backstage;
    ThemeColors::TCommandBarColors commandBar;
    ThemeColors::TPluginCommandBarColors pluginCommandBar;
    ThemeColors::TMenuBarColors mainMenuBar;
    ThemeColors::TMenuBarColors toolMenuBar;
    ThemeColors::TTextColors textColor;
    ThemeColors::TGradientColors gradientColors;
    ThemeColors::TItemViewColors itemView;
    ThemeColors::TMenuColors menu;
    ThemeColors::TStatusBarColors statusBar;
    ThemeColors::TRibbonColors ribbon;
    ThemeColors::TSliderColors slider;
    ThemeColors::TCaptionBarColors captionBar;
    ThemeColors::TEditAreaColors editArea;
    ThemeColors::TMasterSectionColors masterSection;
    ThemeColors::TInspectorColors inspector;
    ThemeColors::TMarkerColors markers;
    ThemeColors::TThemeIconColors iconColors;
    ThemeColors::TThumbWheelColors thumbWheel;
    ThemeColors::TPluginGuiColors pluginGui;
};
