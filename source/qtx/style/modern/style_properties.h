#pragma once

// Dynamic properties with which a widget steers the application style. Unless a value is named, it is the presence
// of the property that counts, even with the value false. Those about palettes are read when the widget is polished.

enum EBackgroundStyle : int { kOwnBackground = 0, kPlainBackground = 1, kWindowBackground = 2 };

/// An EBackgroundStyle.
inline constexpr char kBackgroundStyleProperty[] = "_cm_BackgroundStyle";
/// A tool panel has the colours of a dialog.
inline constexpr char kNoColorChangesProperty[] = "_cm_NoColorChanges";
inline constexpr char kStandardToolBoxBackgroundProperty[] = "_cm_StandardToolBoxBackground";
/// A text editor has the colours of an item view.
inline constexpr char kColorThemeAwareProperty[] = "_cm_ColorThemeAware";
/// A slider lies on the dark ground of the master section.
inline constexpr char kDarkBackgroundProperty[] = "_cm_DarkBackground";

inline constexpr char kInstantToolTipProperty[] = "_cm_InstantToolTip";
inline constexpr char kMenuDelayToolTipProperty[] = "_cm_MenuDelayToolTip";
inline constexpr char kCanAnimationProperty[] = "_cm_CanAnimation";
inline constexpr char kNoFocusRectProperty[] = "_cm_NoFocusRect";
inline constexpr char kFixedIconColorProperty[] = "_cm_FixedIconColor";

/// A QColor.
inline constexpr char kFrameCustomColorProperty[] = "_cm_FrameCustomColor";
/// A QPixmap that is stretched behind a QFrame.
inline constexpr char kPixmapProperty[] = "_cm_Pixmap";

// Shown behind the contents of a widget that has Qt::WA_StyledBackground: a text, or an icon with a caption.
inline constexpr char kBackgroundTextProperty[] = "_cm_BackgroundText";
inline constexpr char kBackgroundIconProperty[] = "BackgroundIcon";
inline constexpr char kBackgroundIconCaptionProperty[] = "_cm_BackgroundIconCaption";
/// EBackgroundDisplayOption values, combined. 0 stands for centred with kBackgroundFollowsContent.
inline constexpr char kBackgroundDisplayOptionsProperty[] = "BackgroundDisplayOptions";

enum EBackgroundDisplayOption : int {
    kNoBackgroundIcon = 1,
    kBackgroundCentered = 2, ///< Otherwise in the bottom-right corner.
    kBackgroundFollowsContent = 8,
    kBackgroundInCornerWithRows = 16,
    kBackgroundInCornerWithSeveralRows = 32,
    kBackgroundHiddenWithContent = 64,
};

inline constexpr char kSingleTabIsWideProperty[] = "_cm_SingleTabIsWide";
/// The tabs have the text colours of document tabs.
inline constexpr char kTabTextAltColorsProperty[] = "_cm_TabTextAltColors";
/// On a window: its tab bars look like those of dialogs.
inline constexpr char kDialogStyleTabProperty[] = "_cm_DialogStyleTab";
/// On the file tab group that holds the current document.
inline constexpr char kActiveGroupProperty[] = "_cm_ActiveGroup";

inline constexpr char kEmptyMenuSeparatorProperty[] = "_cm_EmptyMenuSeparator";
inline constexpr char kWideMenuSeparatorProperty[] = "_cm_WideMenuSeparator";

/// True: the tool button is joined to its neighbours, as the next three say.
inline constexpr char kGroupProperty[] = "_cm_Group";
/// An EGroupPosition.
inline constexpr char kGroupPositionProperty[] = "_cm_GroupPosition";
/// An EGroupStyle. With any style but the first the icon keeps its colours.
inline constexpr char kGroupStyleProperty[] = "_cm_GroupStyle";
/// True: the button is one segment of a split button.
inline constexpr char kGroupSplitProperty[] = "_cm_GroupSplit";
/// An EGroupColor; also for a button that is in no group.
inline constexpr char kGroupColorProperty[] = "_cm_GroupColor";
/// True: the panel is drawn as if the button were checked.
inline constexpr char kGroupForcedColorProperty[] = "_cm_GroupForcedColor";

enum EGroupPosition : int {
    kGroupSingle = 1,
    kGroupLeft = 2,
    kGroupCenter = 3,
    kGroupRight = 4,
    kGroupBottom = 5,
    kGroupTop = 6,
};

enum EGroupStyle : int { kGroupStyleStandard = 0, kGroupStyleDark = 1 };

/// The colour of a checked button.
enum EGroupColor : int {
    kGroupColorDefault = 0,
    kGroupGrey = 1,
    kGroupBlue = 2,
    kGroupGreen = 3,
    kGroupRed = 4,
    kGroupOrange = 5,
    kGroupYellow = 7,
};

/// True: the tool button stays blank.
inline constexpr char kSkipPaintingProperty[] = "_cm_SkipPainting";
inline constexpr char kNoPanelProperty[] = "_cm_NoPanel";
/// A disabled tool button has the panel of an enabled one.
inline constexpr char kNoDisabledPanelProperty[] = "_cm_NoDisabledPanel";
/// True: the panel follows neither the pointer nor a press.
inline constexpr char kPassiveButtonProperty[] = "_cm_PassiveButton";
/// The icon alone shows that the button is checked.
inline constexpr char kCheckStateWithIconProperty[] = "CheckStateWithIcon";
inline constexpr char kSoftColorsProperty[] = "_cm_SoftColors";
/// 0 to 7: twice the QIcon::Mode to draw, plus 1 for the On state.
inline constexpr char kSelectedPixmapButtonProperty[] = "_cm_SelectedPixmapButton";
/// A tall split button has its menu part at the side too.
inline constexpr char kSplitButtonHorzLayoutProperty[] = "SplitButtonHorzLayout";
inline constexpr char kForcePopupMenuArrowProperty[] = "_cm_ForcePopupMenuArrow";
inline constexpr char kForceNoPopupMenuArrowProperty[] = "_cm_ForceNoPopupMenuArrow";
inline constexpr char kHoverOnlyPopupMenuArrowProperty[] = "_cm_HoverOnlyPopupMenuArrow";

// True: the tool button is that button of a ribbon gallery.
inline constexpr char kPopupButtonGalleryProperty[] = "_cm_PopupButtonGallery";
inline constexpr char kScrollUpButtonGalleryProperty[] = "_cm_ScrollUpButtonGallery";
inline constexpr char kScrollDownButtonGalleryProperty[] = "_cm_ScrollDownButtonGallery";
