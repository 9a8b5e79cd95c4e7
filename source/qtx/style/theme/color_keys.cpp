/*
 * Fills the structs of resolved theme colours by looking up each field as a named key in the
 * shared list of colour items. The functions for single groups of controls assign field by field
 * through a lookup object bound to one category, and the two functions at the end are the entry
 * points. Each lookup carries a default, and a key the theme doesn't have yet is added with it, so
 * reading can also change the item list. Some defaults come from the palette or from a field read
 * just before, so the palette has to be filled first and the order of lines counts in those
 * functions.
 */
#include "qtx/style/theme/color_keys.h"

#include "qtx/style/theme/color_items.h"
#include "qtx/style/theme/theme_colors.h"

#include <QPalette>

using namespace ThemeColors;

namespace {

/// Looks up the keys of one category.
class TCategory {
public:
    // Leaving out the help text only skips the registration; the lookups work the same. The object
    // lives for one pass over its keys, so the same text is registered again whenever the keys are
    // read again.
    explicit TCategory(const char* name, const char* helpText = nullptr) : m_name(name)
    {
        // Categories such as Tabs or Ribbon pass no text. Without this test an empty help text
        // would be registered for them.
        if (helpText)
            RegisterColorCategory(name, QString::fromUtf8(helpText));
    }

    // Category and key together name an item. The same key may appear in several categories, as
    // Background does, but two fields using one key within a category would share one colour. The
    // default counts only while the list has no such item; after that the stored colour wins.
    // Const covers the category name only, since the call can still add to the shared list.
    QColor operator()(const char* key, const QColor& defaultColor, const char* helpText = nullptr) const
    {
        // The help text travels with the default so that an item added by this call can be
        // explained in the colour editor. Null means that the key has no text of its own.
        return FindNamedColor(m_name, key, defaultColor, helpText);
    }

    // Lets the functions below write their defaults as plain 0xRRGGBB literals. An int literal
    // reaches QRgb by a built-in conversion, which the compiler prefers to constructing a QColor,
    // so this overload is chosen even for 0x000000, which could also pass for a null pointer.
    QColor operator()(const char* key, QRgb defaultColor, const char* helpText = nullptr) const
    {
        // QColor ignores the top byte of a QRgb given this way and is opaque: 0x7389A4 becomes red
        // 115, green 137, blue 164 with alpha 255, and 0x000000 is solid black. The explicit
        // QColor also selects the other overload; passing the bare number on would call this one
        // again without end.
        return (*this)(key, QColor(defaultColor), helpText);
    }

private:
    // Converted once for the whole category, so the lookups don't build it again and don't depend
    // on the pointer given to the constructor.
    QByteArray m_name;
};

// Works on a copy, so a field passed in keeps its own alpha. The valid range runs from 0, fully
// transparent, to 255, opaque.
QColor WithAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// Derives a default from the palette's button colour: the hue stays, saturation and value are
// multiplied. For a button with saturation 100 and value 200, the factors 2.6 and 0.9 give 260,
// capped to 255, and 180. A grey button has saturation 0, which no factor raises, so its shades
// are grey too. The result is opaque whatever the alpha of the button, as none is handed to
// fromHsv.
QColor ShadeOfButton(const QPalette& palette, double saturationFactor, double valueFactor)
{
    // Names the Active group because asking for the role alone would use the palette's current
    // group, and the default would then depend on that setting.
    const QColor button = palette.color(QPalette::Active, QPalette::Button);
    // The conversion to int cuts off fractions. The caps matter because fromHsv accepts 0 to 255
    // for both numbers and returns an invalid colour beyond that, which FindNamedColor would treat
    // as no default and answer with white. There is no lower limit, so the factors must not be
    // negative.
    return QColor::fromHsv(button.hue(), std::min(int(button.saturation() * saturationFactor), 255),
                           std::min(int(button.value() * valueFactor), 255));
}

void ReadControls(TControlColors& colors)
{
    // Theme files store the category and key names, so they act as identifiers. Renaming one
    // leaves the stored item behind and starts a new one from the default. The help texts can be
    // reworded freely.
    const TCategory key("Controls", "Various control colors.");
    colors.searchFieldNothingFound = key("Search Field: Nothing found", 0xFF6666, "Search Fields in Help Dialog");
    colors.helpTextBackground = key("Help Text Background", 0xE2E4E5, "Background of help text in Help Dialog");
    colors.lineEditButtonHoverBackground = key("Line Edit Button Hover Background", 0x7389A4,
                                               "Hover Background of a Button inside a Line Edit Control, when hovered");
    colors.lineEditHighFocus = key("Line Edit High Focus", 0xFFFFFF, "High focus, used eg. in Shortcut input dialog");
    // Several fields from here on share the default 0xAEBCD2 but have a key each, so a theme can
    // change one without touching the others.
    colors.editBorder = key("Edit Border", 0xAEBCD2, "Edit Line Controls, Combo Box Controls");
    colors.editBorderHover = key("Edit Border Hover", 0xAEBCD2);
    colors.editBorderDisabled = key("Edit Border Disabled", 0xAEBCD2);
    colors.namingSchemeBackground = key("Naming Scheme Background", 0xAEBCD2);
    colors.knobGeneral = key("Knob General", 0xAEBCD2);
    colors.knobTicks = key("Knob Ticks", 0xAEBCD2);
    colors.dropDownArrows = key("Drop Down Arrows", 0xAEBCD2);
}

// Fills the same nine fields as ReadHoverBox2; only the category and the defaults differ, orange
// here and blue there. A field added to the struct needs a line in both functions, or one of the
// boxes keeps whatever value the caller passed in.
void ReadHoverBox1(THoverBoxColors& colors)
{
    const TCategory key("Hover Box #1", "Box painted when mouse is over buttons and menu bar items");
    colors.borderChecked = key("Border Checked", 0xFAA83E);
    colors.borderPressed = key("Border Pressed", 0xF7893B);
    colors.borderHovered = key("Border Hovered", 0xFABA67);
    colors.hoveredTopGradient = key("Hovered Top Gradient", 0xFAF1C8);
    colors.hoveredBottomGradient = key("Hovered Bottom Gradient", 0xFAD773);
    colors.pressedTopGradient = key("Pressed Top Gradient", 0xFAB55C);
    colors.pressedBottomGradient = key("Pressed Bottom Gradient", 0xF8943C);
    colors.checkedTopGradient = key("Checked Top Gradient", 0xFACB8F);
    colors.checkedBottomGradient = key("Checked Bottom Gradient", 0xFAA83E);
}

// The category keeps these items apart from those of the first box: Border Checked exists twice,
// with the default 0xFAA83E there and 0x3E90F9 here.
void ReadHoverBox2(THoverBoxColors& colors)
{
    const TCategory key("Hover Box #2",
                        "Box painted when mouse is over certain buttons (big button in empty File Tab Group)");
    colors.borderChecked = key("Border Checked", 0x3E90F9);
    colors.borderPressed = key("Border Pressed", 0x3AA8F7);
    colors.borderHovered = key("Border Hovered", 0x67A6FA);
    colors.hoveredTopGradient = key("Hovered Top Gradient", 0xE1EFFD);
    colors.hoveredBottomGradient = key("Hovered Bottom Gradient", 0x8AC1F7);
    colors.pressedTopGradient = key("Pressed Top Gradient", 0xB2CBFA);
    colors.pressedBottomGradient = key("Pressed Bottom Gradient", 0x7FABFF);
    colors.checkedTopGradient = key("Checked Top Gradient", 0xE2EAFF);
    colors.checkedBottomGradient = key("Checked Bottom Gradient", 0xA2BCEB);
}

// The kinds of tab are told apart by a prefix inside the key, such as Document: or Dock:, not by
// categories of their own. The lookup passes the prefix on as plain text, so a new kind needs its
// own full set of keys.
void ReadTabs(TTabColors& colors)
{
    const TCategory key("Tabs");
    colors.documentTextDisabled = key("Document: Text Disabled", 0x8D8D8D, "Text when the tab is disabled");
    colors.documentTextSelected = key("Document: Text Selected", 0x000000, "Text when the tab is selected");
    colors.documentText = key("Document: Text", 0x000000, "Text when the tab is NOT selected");
    colors.dialogTextDisabled = key("Dialog: Text Disabled", 0x8D8D8D, "Text when the tab is disabled");
    colors.dialogTextSelected = key("Dialog: Text Selected", 0x000000, "Text when the tab is selected");
    colors.dialogText = key("Dialog: Text", 0x000000, "Text when the tab is NOT selected");
    colors.dockTextDisabled = key("Dock: Text Disabled", 0x8D8D8D, "Text when the tab is disabled");
    colors.dockTextSelected = key("Dock: Text Selected", 0x000000, "Text when the tab is selected");
    colors.dockText = key("Dock: Text", 0x000000, "Text when the tab is NOT selected");
    colors.dockSelectedIconColor = key("Dock: Selected Icon Color", 0x044B73, "Icon when the tab is selected");
    colors.projectBase = key("Project: Base", 0x8D8D8D, "Background Color of Project Tab Bar");
    colors.documentBackground = key("Document: Background", 0x808080, "Background of file tabs");
    colors.spinWheelActiveTab =
        key("Spin Wheel: Active Tab", 0x000000, "Color of the spin wheel when the tab is Active");
    colors.spinWheelInactiveTab =
        key("Spin Wheel: Inactive Tab", 0xFFFFFF, "Color of the spin wheel when the tab is Inactive");
}

void ReadBackstage(TBackstageColors& colors)
{
    const TCategory key("Backstage");
    colors.navigationButton = key("Navigation Button", 0x101F47, "The color for the Backstage menu buttons");
    // Starts with the same default as the plain button, so the two states differ in this colour
    // only once a theme sets one of them.
    colors.navigationButtonHighlighted =
        key("Navigation Button Highlighted", 0x101F47, "The color for the Backstage menu buttons");
    colors.filePath = key("File Path", 0x101F47, "The color for the file path");
    colors.separator = key("Separator", 0x777D7F, "The color of the separator lines");
    colors.backHeadTop = key("BackHeadTop", 0xD0D4D5, "The background color of the top of the header");
    colors.backHeadBottom = key("BackHeadBottom", 0xA8B1B5, "The background color of the bottom of the header");
    colors.backCol1Top = key("BackCol1Top", 0xA8B1B6, "The background color of the top of the column #1");
    colors.backCol1Bottom = key("BackCol1Bottom", 0x868F97, "The background color of the bottom of the column #1");
    colors.backCol2Top = key("BackCol2Top", 0xAEB1B3, "The background color of the top of the column #2");
    colors.backCol2Bottom = key("BackCol2Bottom", 0xA2A5A8, "The background color of the bottom of the column #2");
}

void ReadCommandBar(TCommandBarColors& colors, const QPalette& palette)
{
    const TCategory key("Command Bar",
                        "Command bar usually containing commands as icon buttons. Also used for <b>Menu Bars</b>");
    colors.buttonSeparator = key("Button Separator", 0x6089BC, "Separator line when icons are grouped");
    colors.backgroundTop = key("Background Top", 0xC5D9F0, "Top color of the gradient");
    // The bottom of the gradient takes its default from the palette while the top has a fixed one.
    // The palette matters when the item is first added; as long as that item stays in the list, a
    // later palette change doesn't reach it.
    colors.backgroundBottom =
        key("Background Bottom", palette.color(QPalette::Active, QPalette::Mid), "Bottom color of the gradient");
    colors.border = key("Border", 0x9CABBE, "Separator line at the edge of the command bar");
}

// Starts from the two background defaults of ReadCommandBar, each slightly darker. darker(105)
// divides the brightness by 1.05 and keeps the hue: for 0xC5D9F0 the HSV value falls from 240 to
// about 229. Only the defaults are related, so a theme that changes the Command Bar category
// leaves this one alone.
void ReadPluginCommandBar(TPluginCommandBarColors& colors, const QPalette& palette)
{
    const TCategory key("Command Bar (plug-ins)", "Command bar used in plugin windows; just an alternate style");
    // Goes back to the palette rather than to the field that ReadCommandBar fills, so this
    // function doesn't need the other one to have run.
    colors.bottom = key("Bottom", palette.color(QPalette::Active, QPalette::Mid).darker(105));
    colors.top = key("Top", QColor(0xC5D9F0).darker(105));
}

// Takes the lookup object from the caller because the same six keys serve two categories, one for
// the main window and one for tool windows. The object is needed only during the call, as the
// struct receives finished colours.
void ReadMenuBar(TMenuBarColors& colors, const TCategory& key)
{
    colors.poppedUpBorder =
        key("Popped Up Border", 0x70757C, "Border color of the frame around the text, when menu is popped up");
    // Top and bottom share a default, so the gradient is a flat fill until a theme sets them
    // apart.
    colors.poppedUpTop = key("Popped Up Top", 0xEBEDF1, "Top gradient color, when menu is popped up");
    colors.poppedUpBottom = key("Popped Up Bottom", 0xEBEDF1, "Bottom gradient color, when menu is popped up");
    colors.text = key("Text", 0x000000, "Text color of a menu bar item");
    colors.textDisabled = key("Text (disabled)", 0x000000, "Text color of a menu bar item");
    colors.textSelected = key("Text (selected)", 0x000000, "Text color of a menu bar item");
}

// Some keys are plain colour names, others name a use. A use has its own item even where the
// defaults agree: Orange and Montage Cd Pause both start at 0xFF8000, yet changing Orange leaves
// the pause colour as it is.
void ReadTextColor(TTextColors& colors)
{
    const TCategory key("Text Color", "Generic text colors, especially for item views");
    colors.blue = key("Blue", 0x115EED);
    colors.blueForButtons = key("Blue For Buttons", 0x0000FF);
    colors.red = key("Red", 0xFF0000);
    colors.green = key("Green", 0x3D8639);
    colors.orange = key("Orange", 0xFF8000);
    colors.yellow = key("Yellow", 0xFFFF00);
    colors.pink = key("Pink", 0xFF80C0);
    colors.purple = key("Purple", 0x8000FF);
    colors.gray = key("Gray", 0x808080);
    colors.brown = key("Brown", 0xB92A4E);
    // The name gives the background the text is drawn on, not the tone of the text: the default
    // here is nearly black, and the one for dark backgrounds is nearly white.
    colors.forLightBackground = key("ForLightBackground", 0x141414);
    colors.forDarkBackground = key("ForDarkBackground", 0xF0F0F0);
    colors.metaDataAttributes = key("Meta Data Attributes", 0x505050);
    colors.batchSpecificPlugin = key("Batch Specific Plugin", 0x115EED);
    colors.montageCdPause = key("Montage Cd Pause", 0xFF8000);
    colors.pathLowColor = key("Path Low Color", 0xFF8000, "Used e.g. for Path in Watchfolder Toolwindow");
    colors.logWindowWarning = key("Log Window Warning", 0xB92A4E, "Used in Log Toolwindow");
    colors.selectedFileGroup = key("Selected File Group", 0xB92A4E, "Used only in Project Tool Window");
    colors.dialogError = key("Dialog: Error", 0xFF0000);
    colors.dialogWarning = key("Dialog: Warning", 0x800000);
    colors.dialogGoodStatus = key("Dialog: Good Status", 0x008000);
    colors.dialogBlueInfo = key("Dialog: Blue Info", 0x0000FF);
}

// Shares key names such as Blue and Red with the Text Color category, but the items are separate:
// Blue starts at 0x232396 here and at 0x115EED there.
void ReadGradientColors(TGradientColors& colors)
{
    const TCategory key("Gradient Colors", "Gradient colors, especially for Menu Captions");
    colors.blue = key("Blue", 0x232396);
    colors.gray = key("Gray", 0x404040);
    // darker(120) divides the brightness by 1.2, which takes the HSV value of 0xDC821F from 220 to
    // about 183. The default is computed on every read, even when the item exists and the result
    // isn't used.
    colors.orange = key("Orange", QColor(0xDC821F).darker(120));
    colors.turquoise = key("Turquoise", 0x005050);
    colors.red = key("Red", 0x800000);
    colors.green = key("Green", 0x005A00);
    colors.purple = key("Purple", 0x5A005A);
}

// No default here depends on another field or on the palette, so these lines can change places
// without changing a colour.
void ReadItemView(TItemViewColors& colors)
{
    const TCategory key("Item View", "Lists, Tables and Tree controls");
    colors.headerTop = key("Header Top", 0xEAF1F7, "Top Gradient Color of the Header");
    colors.headerBottom = key("Header Bottom", 0xDDE8F6, "Bottom Gradient Color of the Header");
    colors.headerEdge = key("Header Edge", 0x7389A4, "Separator Line at the edge of the Header");
    colors.headerColumnSeparator =
        key("Header Column Separator", 0x7389A4, "Vertical lines to separate columns in headers");
    colors.gridLine = key("Grid Line", 0xDAE8F8, "Grid");
    colors.headerText = key("Header Text", 0x001260, "Used for headers");
    colors.background = key("Background", 0xDAE8F8, "Background");
    colors.text = key("Text", 0x001260, "Used for items");
    colors.textSeparator = key("Text Separator", 0x001260,
                               "Separator with Text on it, e.g. Backstage View -> New -> Montage -> From Current File");
    colors.columnAsSeparator =
        key("Column as Separator", 0xF0F0F0, "So far only used in Meta Data Edit Dialog for WMA and OGG files.");
    colors.backgroundIcon =
        key("Background Icon", 0xF0F0F0, "Icons in the middle / right bottom corner of item views.");
    // The hover and the plain highlight have an Active and an Inactive key each. None of the four
    // is derived from another, so a theme that sets only one leaves the other three at their own
    // colours.
    colors.highlightHoverActive = key("Highlight hover active", 0x001260, "Active hover highlight color");
    colors.highlightHoverInactive = key("Highlight hover inactive", 0x001260, "Inactive hover highlight color");
    colors.highlightActive = key("Highlight active", 0x001260, "Active highlight color");
    colors.highlightInactive = key("Highlight inactive", 0x001260, "Inactive highlight color");
    colors.textHighlighted = key("Text Highlighted", 0x001260, "Used for items");
    colors.textDisabled = key("Text Disabled", 0x001260, "Used for items");
}

void ReadMenu(TMenuColors& colors)
{
    const TCategory key("Menu");
    colors.text = key("Text", 0x101F47, "Menu entries (but OSX system menu)");
    // The default is a literal and not the field above, unlike Separator Text below. A theme that
    // sets Text but has no Text Inline gets 0x101F47 for inline entries.
    colors.textInline = key("Text Inline", 0x101F47, "Inline Menu entries (e.g. Render Page)");
    colors.textDisabled = key("Text Disabled", 0xA6A6A6, "Menu entries (but OSX system menu)");
    colors.separator = key("Separator", 0x505050, "Separators in menus");
    // Uses the menu text as just read, not its literal default: a theme with red Text and no
    // Separator Text gets red separator text as well. This line must stay below the one that
    // assigns colors.text, or it would pick up whatever the caller's struct held. Once added, the
    // item has its own colour.
    colors.separatorText = key("Separator Text", colors.text, "Text in the Separator");
    colors.separatorShadow = key("Separator Shadow", 0x505050, "Separators shadow in menus");
    colors.leftVerticalLane = key("Left vertical Lane", 0xD8DCE4,
                                  "The vertical bar at the left of a menu, where icons and check boxes are displayed.");
    colors.background = key("Background", 0xEBEDF1);
    colors.frame = key("Frame", 0x808080);
    colors.selectedItemBackground = key("Selected Item Background", 0x505050, "Selected Item Background");
    colors.selectedItemBackgroundInline = key("Selected Item Background Inline", 0x505050,
                                              "Selected Item Background for inline Menus (e.g. Render Page)");
}

void ReadStatusBar(TStatusBarColors& colors)
{
    const TCategory key("Status Bar");
    colors.border = key("Border", QColor(0x7389A4).darker(120), "Separator Line at Top and Bottom");
    // The three stops run from light to dark. Their HSV values of 242, 221 and 212 become about
    // 202, 184 and 177, so the darkening lowers them all and keeps their order.
    colors.gradientTop = key("Gradient Top", QColor(0xD8E4F2).darker(120));
    colors.gradientMid = key("Gradient Mid", QColor(0xBBCADD).darker(120));
    colors.gradientBottom = key("Gradient Bottom", QColor(0xB0C0D4).darker(120));
    colors.text = key("Text", 0x000000, "Message Text color");
    // The same 0xD8E4F2 as the top of the gradient but without the darkening, so by default the
    // text fields are lighter than the bar around them.
    colors.labelItemBackground = key("Label Item background", 0xD8E4F2, "For Text fields");
}

void ReadRibbon(TRibbonColors& colors)
{
    const TCategory key("Ribbon");
    colors.background = key("Background", 0xBBCEE6, "The background only appear behind the tab bar and a bit below");
    colors.minimizedEdgeTop =
        key("Minimized Edge Top", 0x7994B4, "When the ribbon is minimized, there is a 2 pixels line below the tabs");
    colors.minimizedEdgeBottom =
        key("Minimized Edge Bottom", 0x7994B4, "When the ribbon is minimized, there is a 2 pixels line below the tabs");
    colors.galleryBackgroundHovered =
        key("Gallery Background Hovered", 0xF2F7FC, "Background of a gallery of options, when mouse over");
    colors.galleryBackground = key("Gallery Background", 0xEDF5FD, "Background of a gallery of options");
    colors.galleryBorder = key("Gallery Border", 0xB1C0D6);
    colors.tabBarBackground = key("Tab Bar Background", 0x2A4E71, "Background color of the ribbon tab bar");
    colors.tabMainText = key("Tab Main Text", 0xFFFFFF, "Text Color for the First Tab");
    colors.tabText = key("Tab Text", 0x1E395B);
    colors.tabTextDisabled = key("Tab Text Disabled", 0x1E395B);
    colors.tabTextHovered = key("Tab Text Hovered", 0x1E395B, "Tab text color when mouse over");
    colors.tabTextSelected = key("Tab Text Selected", 0x1E395B, "For the one selected tab");
    colors.panelCaptionText = key("Panel Caption Text", 0x384E73, "Title at the bottom of the panel");
    // The default is the ribbon background with alpha 100 of 255, about 39 percent opaque, so the
    // caption tints what lies beneath it instead of covering it. colors.background has to be
    // assigned before this line, and it keeps its own alpha.
    colors.panelCaptionBackground = key("Panel Caption Background", WithAlpha(colors.background, 100));
    colors.panelClientText = key("Panel Client Text", 0x1E395B, "Text of embedded controls");
    colors.panelClientGrayText = key("Panel Client Gray Text", 0x8D8D8D, "Disabled Text of embedded controls");
}

void ReadSlider(TSliderColors& colors, const QPalette& palette)
{
    const TCategory key("Slider");
    // Groove and ticks both follow the button colour, with the ticks much darker. For a button
    // with saturation 60 and value 200 the groove gets 156 and 180, the ticks 180 and 80. The two
    // range slider keys below use fixed greys and ignore the palette.
    colors.grooveRect = key("Groove Rect", ShadeOfButton(palette, 2.6, 0.9));
    colors.ticks = key("Ticks", ShadeOfButton(palette, 3, 0.4));
    colors.rangeSliderMiddleHandle = key("Range Slider Middle Handle", 0x777777);
    colors.rangeSliderGrooveRect = key("Range Slider Groove Rect", 0x909090);
}

// The title has a left and a right part, each with a normal and a disabled colour. The four keys
// are independent, so a theme that recolours one part should look at its disabled partner too.
void ReadCaptionBar(TCaptionBarColors& colors)
{
    const TCategory key("Caption Bar");
    colors.textLeftPart = key("Text (left part)", 0x000000, "Color of the left part of the title");
    colors.textDisabledLeftPart =
        key("Text Disabled (left part)", 0xE7EBED, "Color of the left part of the title (Disabled)");
    colors.textRightPart = key("Text (right part)", 0x044B73, "Color of the right part of the title");
    colors.textDisabledRightPart =
        key("Text Disabled (right part)", 0xB1BDC9, "Color of the right part of the title (Disabled)");
}

// The struct fields drop the Montage prefix that the track header keys carry, so search for the
// key string when tracing an entry of a theme file. Many keys have a partner with Selected in its
// name; nothing copies a colour from one to the other, so a theme has to set both.
void ReadEditArea(TEditAreaColors& colors)
{
    const TCategory key("Edit Area", "Colors for the Montage / Audio Editor");
    colors.rulerBackground = key("Ruler Background", 0xDFE4EC, "Color behind and around ruler");
    colors.rulerSeparator = key("Ruler Separator", 0xDFE4EC, "Color to separate the ruler from its surroundings");
    colors.rulerRange = key("Ruler Range", 0x000000, "Visible range, or range of audio material");
    colors.rulerRangeSeparator = key("Ruler Range Separator", 0x000000, "Separator for Ruler Range");
    colors.rulerCorrectionScanRange =
        key("Ruler Correction Scan Range", 0x00C8C8, "Correction Scan Range in Time Ruler");
    colors.rulerCorrectionScanRangeSeparator =
        key("Ruler Correction Scan Range Separator", 0x00C8C8, "Separator for Correction Scan Range");
    colors.rulerTicks =
        key("Ruler Ticks", 0x000000, "Main Ruler Ticks in Montage & Audio Editor, when not in Transparent mode");
    colors.montageMarkerAttachments = key("Montage Marker Attachments", 0x000000, "Extra marks in Marker Text");
    colors.trackheaderForeground =
        key("Montage Trackheader Foreground", 0x505050, "Foreground color for Text at the inner Trackheader part");
    colors.trackheaderForegroundSelected = key("Montage Trackheader Foreground Selected", 0x505050,
                                               "Foreground color for Text at the inner Selected Trackheader part");
    colors.trackheaderBackground = key("Montage Trackheader Background", 0x505050, "Track Header Background");
    colors.trackheaderSelected = key("Montage Trackheader Selected", 0x505050, "Selected Track Header");
    colors.trackheaderLogoForeground = key("Montage Trackheader Logo Foreground", 0x505050, "Track Logo Foreground");
    colors.trackheaderLogoForegroundSelected =
        key("Montage Trackheader Logo Foreground Selected", 0x505050, "Track Logo Foreground Selected");
    colors.trackheaderBarForeground =
        key("Montage Trackheader Bar Foreground", 0x505050, "Foreground color for Text at the Trackheader bar parts");
    colors.trackheaderBarForegroundSelected = key("Montage Trackheader Bar Foreground Selected", 0x505050,
                                                  "Foreground color for Text at the Selected Trackheader bar parts");
    colors.trackheaderBarsBackground =
        key("Montage Trackheader Bars Background", 0x5A5A5A, "Track Header Bars Background");
    colors.trackheaderBarsSelected = key("Montage Trackheader Bars Selected", 0x5A5A5A, "Selected Track Header Bar");
    colors.trackheaderLockOpen = key("Montage Trackheader Lock Open", 0x5A5A5A, "Track Header lock open state color");
    colors.trackheaderLockClose =
        key("Montage Trackheader Lock Close", 0x5A5A5A, "Track Header lock close state color");
    colors.trackheaderLockOpenSelected =
        key("Montage Trackheader Lock Open Selected", 0x5A5A5A, "Selected Track Header lock open state color");
    colors.trackheaderLockCloseSelected =
        key("Montage Trackheader Lock Close Selected", 0x5A5A5A, "Selected Track Header lock close state color");
    colors.trackheaderMeterBackground = key("Montage Trackheader Meter Background", 0x505050, "Color behind Meters");
    colors.trackheaderMeterBackgroundSelected =
        key("Montage Trackheader Meter Background Selected", 0x505050, "Selected track Color behind Meters");
    colors.trackheaderIconBackground =
        key("Montage Trackheader icon background", 0x9BBDD6, "Track Header background color of track type icon");
    colors.trackheaderIndexLabelForeground = key("Montage Trackheader index label foreground", 0x505050,
                                                 "Track Header foreground color of track index label");
    colors.trackheaderIndexLabelBackground = key("Montage Trackheader index label background", 0x000000,
                                                 "Track Header background color of track index label");
    colors.trackheaderSeparators = key("Montage Trackheader Separators", 0x808080, "Track Header Speators");
    // Stored under Edit Area although it colours the Quick Access Bar, so this is the category to
    // look in for it.
    colors.quickAccessBarBackground =
        key("Quick Access Bar Background", 0x505050, "Color behind Quick Access Bar when moved to bottom of ribbon");
}

void ReadMasterSection(TMasterSectionColors& colors)
{
    const TCategory key("Master Section", "Colors for the Master Section");
    colors.meterBackground = key("Meter Background", 0x131313, "Meter Background Color ");
    // The levels in these help texts are descriptions only. Nothing here applies them, so changing
    // a text doesn't move the point where a meter colour begins.
    colors.meterSafeBottom = key("Meter Safe Bottom", 0x205187, "Meter Color at -96 dB");
    colors.meterSafeTop = key("Meter Safe Top", 0x5FC3FE, "Meter Color at -2 dB");
    colors.meterDanger = key("Meter Danger", 0xD5D556, "Meter Color from -1,5 dB till 0 dB");
    colors.meterOver = key("Meter Over", 0xFE0F1B, "Meter Color over 0 dB");
    colors.slotIconsChecked = key("Slot Icons Checked", 0xF8C74D, "Color of the checked icons in Master Section Slots");
    colors.slotIcons = key("Slot Icons", 0x000000, "Color of the icons in Master Section Slots");
    colors.slotIconsDisabled =
        key("Slot Icons Disabled", 0x4A4E52, "Color of the disabled icons in Master Section Slots");
    colors.contentsBackground = key("Contents Background", 0x4A4E52, "Color of the background of the section content.");
    colors.levelTextColor = key("Level Text Color", 0xE9544C, "Color of the text showing the level.");
    // These slider keys are separate from the Slider category and start from a fixed colour,
    // whereas the groove and ticks there are derived from the palette.
    colors.sliderGrooveRect = key("Slider Groove Rect", 0xE9544C, "Color of slider base.");
    colors.sliderTicks = key("Slider Ticks", 0xE9544C, "Color of the slider ticks.");
}

void ReadInspector(TInspectorColors& colors)
{
    const TCategory key("Inspector");
    colors.gainSliderSectionBackground = key("Gain Slider Section Background", 0x232323, "Color of background.");
    colors.panKnobTicks = key("Pan Knob Ticks", 0xA6A6A6, "Color of the slider ticks.");
    // The same kind of slider has a groove key for each thing it acts on: clip, track, track group
    // and output. The defaults are green, brown, blue and red, which tells the four apart without
    // a theme.
    colors.clipSliderGrooveRect = key("Clip Slider Groove Rect", 0x309E69, "Color of slider base.");
    colors.trackSliderGrooveRect = key("Track Slider Groove Rect", 0x9E7230, "Color of slider base.");
    colors.trackGroupSliderGrooveRect = key("Track Group Slider Groove Rect", 0x2E80AB, "Color of slider base.");
    colors.outputSliderGrooveRect = key("Output Slider Groove Rect", 0x9E3A30, "Color of slider base.");
}

// The eight defaults all differ, so the kinds of marker can be told apart before a theme sets any
// of them. A new kind should keep to that.
void ReadMarkers(TMarkerColors& colors)
{
    const TCategory key("Markers", "Colors for the Markers");
    colors.genericMarker = key("Generic Marker", 0xFFFF69, "Generic Marker");
    colors.cdTrackMarker = key("CD Track Marker", 0xDC3C3C, "CD Track Marker");
    colors.cdTrackIndexMarker = key("CD Track Index Marker", 0xFF981D, "CD Track Index Marker");
    // The key has two spaces between its words and is stored that way. Closing the gap would name
    // a different item, which would start from the default.
    colors.loopMarker = key("Loop  Marker", 0x06B406, "Loop  Marker");
    colors.exclusionMarker = key("Exclusion Marker", 0xD027D0, "Exclusion Marker");
    colors.playbackMarker = key("Playback Marker", 0x8880FF, "Playback Marker");
    colors.regionMarker = key("Region Marker", 0xFFFEFF, "Region Marker");
    colors.errorMarker = key("Error Marker", 0x5D7E80, "Error Marker");
}

// Two-coloured icons have a light and a dark part, and the On State keys hold the colours for
// icons that are switched on. Where both parts share a default, as with 0x0081BD for menu icons,
// the icon has a single colour until a theme sets them apart.
void ReadIconColors(TThemeIconColors& colors)
{
    const TCategory key("Icon Colors", "Colors for the Icons");
    colors.touchBarLightPart = key("Touch bar Light Part", 0x62BEF4, "Used for macOs NSTouchbar");
    colors.touchBarDarkPart = key("Touch bar Dark Part", 0xFFFFFF, "Used for macOs NSTouchbar");
    colors.menuIconLightPart = key("Menu Icon Light Part", 0x0081BD, "Used for Dual Color Menu Icons");
    colors.menuIconDarkPart = key("Menu Icon Dark Part", 0x0081BD, "Used for Dual Color Menu Icons");
    colors.itemViewIconLightPart = key("Item View Icon Light Part", 0x0081BD, "Used for Dual Color Item View Icons");
    colors.itemViewIconDarkPart = key("Item View Icon Dark Part", 0x0081BD, "Used for Dual Color Item View Icons");
    colors.backstageViewIconLightPart =
        key("Backstage View Icon Light Part", 0x0081BD, "Used for Dual Color Backstage View Icons");
    colors.backstageViewIconLightPartOn =
        key("Backstage View Icon Light Part (On State)", 0x0081BD, "Used for Dual Color Backstage View Icons");
    colors.backstageViewIconDarkPart =
        key("Backstage View Icon Dark Part", 0x0081BD, "Used for Dual Color Backstage View Icons");
    colors.backstageViewIconDarkPartOn =
        key("Backstage View Icon Dark Part (On State)", 0x0081BD, "Used for Dual Color Backstage View Icons");
    colors.ribbonIconLightPart = key("Ribbon Icon Light Part", 0x0081BD, "Used for Ribbon Icons");
    // By default only the light part shows the on state, going from 0x0081BD to white; the dark
    // part is black in both states. File icons follow the same pattern.
    colors.ribbonIconLightPartOn = key("Ribbon Icon Light Part (On State)", 0xFFFFFF, "Used for Ribbon Icons");
    colors.ribbonIconDarkPart = key("Ribbon Icon Dark Part", 0x000000, "Used for Ribbon Icons");
    colors.ribbonIconDarkPartOn = key("Ribbon Icon Dark Part (On State)", 0x000000, "Used for Ribbon Icons");
    colors.fileIconLightPart = key("File Icon Light Part", 0x0081BD, "Used for File Icons");
    colors.fileIconLightPartOn = key("File Icon Light Part (On State)", 0xFFFFFF, "Used for File Icons");
    colors.fileIconDarkPart = key("File Icon Dark Part", 0x000000, "Used for File Icons");
    colors.fileIconDarkPartOn = key("File Icon Dark Part (On State)", 0x000000, "Used for File Icons");
    colors.buttonIcons = key("Button Icons", 0x000000, "Used for QToolButtons and QPushButtons");
    colors.generalIconColor = key("General Icon Color", 0x000000, "Used for general Icons");
    colors.generalIconColorOn = key("General Icon Color (On State)", 0xFFFFFF, "Used for general Icons");
    // This key and the next are the two ends of one grey range rather than colours to paint with,
    // so set them as a pair; a hue has no effect. Both start at white, which gives the range no
    // width until a theme supplies them.
    colors.disabledIconsDark =
        key("Disabled Icons Dark", 0xFFFFFF,
            "Dark value of disabled icons gray scaling range. (Only the brightness value will be used)");
    colors.disabledIconsLight =
        key("Disabled Icons Light", 0xFFFFFF,
            "Light value of disabled icons gray scaling range. (Only the brightness value will be used)");
}

// Covers four gradients. The surroundings and the wheel border have three stops, with Between
// lying between Dark and Light: 0x000000, 0x212121 and 0x525252 for the surroundings. The inside
// of the wheel and the grid shadow have only Dark and Light.
void ReadThumbWheel(TThumbWheelColors& colors)
{
    const TCategory key("Thumb Wheel", "Colors for the Thumb Wheels");
    colors.frame = key("Frame", 0x000000, "Frame");
    colors.backgroundGradientDark =
        key("Background Gradient Dark", 0x000000, "Background Gradient, not the wheel itself");
    colors.backgroundGradientLight =
        key("Background Gradient Light", 0x525252, "Background Gradient, not the wheel itself");
    colors.backgroundGradientBetween =
        key("Background Gradient Between", 0x212121, "Background Gradient, not the wheel itself");
    colors.wheelBorderGradientDark = key("Wheel Border Gradient Dark", 0x0F0F0F, "Outlines & Grid of the wheel");
    colors.wheelBorderGradientLight = key("Wheel Border Gradient Light", 0x3E3E3E, "Outlines & Grid of the wheel");
    colors.wheelBorderGradientBetween = key("Wheel Border Gradient Between", 0x1E1E1E, "Outlines & Grid of the wheel");
    colors.wheelBackgroundGradientDark =
        key("Wheel Background Gradient Dark", 0x252627, "Inner Gradient of the wheel itself");
    colors.wheelBackgroundGradientLight =
        key("Wheel Background Gradient Light", 0x616367, "Inner Gradient of the wheel itself");
    // Both ends of the shadow start at 0x0F0F0F, so it is a flat tone by default.
    colors.wheelBorderShadowGradientDark =
        key("Wheel Border Shadow Gradient Dark", 0x0F0F0F, "Grid Shadow of the wheel");
    colors.wheelBorderShadowGradientLight =
        key("Wheel Border Shadow Gradient Light", 0x0F0F0F, "Grid Shadow of the wheel");
}

// Neither the category nor any key passes a help text here, so items added by this function come
// without an explanation. The keys that share 0x7B060A are still independent of each other.
void ReadPluginGui(TPluginGuiColors& colors)
{
    const TCategory key("Plugin GUI");
    colors.masterSectionBase = key("MasterSection Base", 0x000080);
    colors.masterSectionFinalProcessing = key("MasterSection Final Processing", 0x800080);
    colors.masterSectionPlayback = key("MasterSection Playback", 0x202020);
    colors.montageClip = key("Montage Clip", 0x156902);
    colors.montageTrack = key("Montage Track", 0x885A0C);
    colors.montageMasterTrack = key("Montage Master Track", 0x7B060A);
    colors.captionLabel = key("Caption Label", 0x7B060A);
    colors.windowBackground = key("Window Background", 0x7B060A);
    colors.windowBackgroundInactive = key("Window Background Inactive", 0x7B060A);
    colors.captionThinFrame = key("Caption Thin Frame", 0x808080);
    colors.windowBorder = key("Window Border", 0x7B060A);
}

} // namespace

// An entry point of its own: ReadColorKeys doesn't call it, so a caller that needs both sets has
// to call both. It fills only the struct it is given, which lets the window elements be read
// without going through the other categories.
void ReadWindowElementKeys(TWindowElementColors& colors, const QPalette& palette)
{
    const TCategory key("Window Elements",
                        "Backgrounds, which are sometimes visible for controls that don't have their own background.");
    // Highlight is the palette's background for selected items, so by default the frame of the
    // active window matches the selection colour.
    colors.activeWindowBorder = key("Active Window Border", palette.color(QPalette::Active, QPalette::Highlight),
                                    "Frame to high light what is the current active window.");
    colors.dockSplitter = key("Dock Splitter", 0x1C1C24, "Color between docked windows");
    colors.dockSplitterHilited =
        key("Dock Splitter (hilited)", 0x808088, "Color between docked windows, when mouse over");
    colors.generalWidgetFrames = key("General Widget Frames", 0x808088, "Whenever a widget inherits from a QFrame");
    colors.groupBoxWidgetFrames = key("Group Box Widget Frames", 0x808088, "Frames for Group Boxes");
    colors.recordingDialog = key("Recording Dialog", 0xD83636, "When recording takes place");
    colors.recordedTrack = key("Recorded Track", 0xD83636, "recording a montage track");
    colors.dialogBackground = key("Dialog Background", 0xC2CFE0);
    // Has the same default as Dialog Background but isn't tied to it: a theme that changes only
    // that key leaves the startup colour as it was.
    colors.dialogStartupBackground = key("Dialog Startup Background", 0xC2CFE0);
    // The same palette colour as the default for the bottom of the command bar gradient, so
    // without a theme the bar ends in the tone of the main window.
    colors.mainWindowBackground = key("Main Window Background", palette.color(QPalette::Active, QPalette::Mid));
}

// The calls are independent: none reads a struct that another one fills, so their order can affect
// at most the order in which new items are added. The palette goes only to the command bars and
// the slider. A struct whose call is missing keeps what the caller passed in, and its keys are not
// added to the list.
void ReadColorKeys(TThemeColors& colors, const QPalette& palette)
{
    ReadControls(colors.controls);
    ReadHoverBox1(colors.hoverBox1);
    ReadHoverBox2(colors.hoverBox2);
    ReadTabs(colors.tabs);
    ReadBackstage(colors.backstage);
    ReadCommandBar(colors.commandBar, palette);
    ReadPluginCommandBar(colors.pluginCommandBar, palette);
    // The temporary lookup object lives until ReadMenuBar returns, and its constructor registers
    // the help text before the first key is read.
    ReadMenuBar(colors.mainMenuBar,
                TCategory("Menu Bar Item (main window)", "Menu names in the menu bar of the main window"));
    // Same keys and defaults as for the main window under another category, so both kinds of menu
    // bar look alike until a theme changes one.
    ReadMenuBar(colors.toolMenuBar,
                TCategory("Menu Bar Item (tool window)", "Menu names in the menu bar of the tool windows"));
    ReadTextColor(colors.textColor);
    ReadGradientColors(colors.gradientColors);
    ReadItemView(colors.itemView);
    ReadMenu(colors.menu);
    ReadStatusBar(colors.statusBar);
    ReadRibbon(colors.ribbon);
    ReadSlider(colors.slider, palette);
    ReadCaptionBar(colors.captionBar);
    ReadEditArea(colors.editArea);
    ReadMasterSection(colors.masterSection);
    ReadInspector(colors.inspector);
    ReadMarkers(colors.markers);
    ReadIconColors(colors.iconColors);
    ReadThumbWheel(colors.thumbWheel);
    ReadPluginGui(colors.pluginGui);
}
