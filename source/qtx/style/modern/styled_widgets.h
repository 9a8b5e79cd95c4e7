#pragma once

#include "qtx/style/painting/colored_caption.h"

#include <QHash>
#include <QSet>
#include <QUuid>

// The menus, the ribbon and the docking system build on the style, so the style does not include them. It tells
// their widgets apart by class name, for which they need Q_OBJECT, and finds the members that it reads in these
// records, which the widget classes have as further public bases.

/// A base of TMenu.
struct TMenuLook {
    enum EKind : int { kNativeMenu = 0, kOrdinaryMenu = 1, kEmbeddedMenu = 2 };
    /// Added to a height, it makes itemHeightAdjustment the height itself.
    static constexpr int kAbsoluteItemHeight = 10000;

    EKind kind = kOrdinaryMenu;
    TColoredCaption caption;
    bool showShortcutTexts = true;
    int fixedIconColumnWidth = 0;
    int itemHeightAdjustment = 8; ///< For embedded menus only.
    int extraItemHeight = 0;
    int extraSeparatorWidth = 0;
};

/// A base of TMenuBar.
struct TMenuBarLook {
    bool native = false; ///< The application's global menu bar.
};

enum ETabBarKind : int { kToolWindowTabs = 0, kFileTabs = 1, kFileGroupTabs = 2 };

/// The coloured mark at the end of a document's tab.
enum ETabHint : int {
    kNoTabHint = 0,
    kTabHintGreen = 1,
    kTabHintPurple = 2,
    kTabHintRed = 3,
    kTabHintYellow = 4,
    kTabHintWhite = 5,
};

/// What the tab bars of the docking system have in common.
struct TRichTabBar {
    QHash<QString, QString> richTitles; ///< Two-part captions, by the plain text of their tabs.
    QHash<QUuid, int> tabStates;        ///< ETabHint values, by the data of their tabs.
};

/// A base of TTabGroupBar. Its group is its parent.
struct TTabGroupBarLook : TRichTabBar {
    ETabBarKind kind = kToolWindowTabs;
};

/// A base of TEdgeTabBar.
struct TEdgeTabBarLook : TRichTabBar {
    int side = 0;               ///< The window's edge: 0 left, 1 right, 2 top, 3 bottom.
    QSet<int> openTabPositions; ///< Where the tabs of the open panels begin along the bar.
};

/// A base of TRibbonPanel.
struct TRibbonPanelLook {
    QWidget* cornerButton = nullptr; ///< While it is visible the caption makes room for it.
};

/// The look of one entry of a backstage navigator.
struct TGroupSpec {
    enum EIndicator : int { kNoIndicator = 0, kBlue = 2, kGreen = 3, kRed = 4, kOrange = 5, kPurple = 6 };
    /// Within a run of entries of one colour.
    enum EPlacement : int { kAlone = 1, kMiddle = 3, kLast = 5, kFirst = 6 };
    enum EFrameFlag : int {
        kArrowOnlyWhenLit = 1,
        kNoIndent = 4,
        kArrow = 8,
        kArrowWhenHovered = 16,
        kCheckedFrame = 32,
    };

    int indicator = kGreen;
    int placement = kAlone;
    int frameFlags = 14;
    int widthReserve = 0;
};

/// A base of TNavigatorButton.
struct TNavigatorButtonLook {
    TGroupSpec look;
};
