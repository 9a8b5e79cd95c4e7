/*
 * Fills the shared record of icons and cursors from the named images of the current theme.
 * Construction and theme change run the same Rebuild, so both give the same set. Pixmaps and
 * cursors need a running GUI application, so the record must not be created before it.
 */
#include "qtx/style/cursors/stock_resources.h"

#include "qtx/style/cursors/cursors.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/skin_pixmaps.h"

namespace {

// The suffix follows the whole name, size included, as in "arrow_left_red 7@2x". With both pixmaps
// in one icon, Qt picks the one that suits the requested size.
QIcon IconInBothResolutions(const QString& name)
{
    QIcon icon(GetSkinPixmapByName(name));
    icon.addPixmap(GetSkinPixmapByName(name + "@2x"));
    return icon;
}

} // namespace

TStockResources::TStockResources()
{
    Rebuild();
}

// Assigns to the members in place, so pointers to them stay valid across a rebuild. Widgets that
// were given a copy earlier keep the old image until it is set again.
void TStockResources::Rebuild()
{
    playIcon = GetNamedIcon("play 16");
    stopIcon = GetNamedIcon("stop 16");
    folderIcon = GetNamedIcon("folder 16");
    favoriteIcon = GetNamedIcon("favorite 16");
    nilIcon = GetNamedIcon("nil 16");
    helpIcon = GetNamedIcon("help 16");
    nilAllSizesIcon = GetIconFromSpec("nil");
    arrowLeftRedIcon = IconInBothResolutions("arrow_left_red 7");
    arrowRightRedIcon = IconInBothResolutions("arrow_right_red 7");

    // Taken from the skin pixmaps, unlike the cursors below, which come from the themed cursor
    // folder.
    blankCursor = QCursor(GetSkinPixmapByName("nil 32"), 0, 0);
    // The two numbers are the hot spot, counted in pixels from the image's top left corner. It has
    // to match the drawing: the big down arrow has it at y 23, the up arrow at y 8.
    lockCursor = MakeNamedCursor("lock 32", 11, 15);
    arrowBigDownCursor = MakeNamedCursor("arrow_big_down 32", 15, 23);
    arrowBigUpCursor = MakeNamedCursor("arrow_big_up 32", 15, 8);
    arrowBigLeftCursor = MakeNamedCursor("arrow_big_left 32", 5, 15);
    arrowBigRightCursor = MakeNamedCursor("arrow_big_right 32", 25, 15);
    // Both variants share one hot spot, so changing between them does not shift the point under
    // the mouse. The same holds for the magic wand pair.
    whatsThisCursor = MakeNamedCursor("whats_this 32", 0, 4);
    whatsThisHotCursor = MakeNamedCursor("whats_this_hot 32", 0, 4);
    arrowDragCrossCursor = MakeNamedCursor("arrow_drag_cross 32", 0, 0);
    arrowDragHorizontalCursor = MakeNamedCursor("arrow_drag_horizontal 32", 0, 0);
    arrowDragHorizontalNormalCursor = MakeNamedCursor("arrow_drag_horizontal_normal 32", 0, 0);
    arrowDragVerticalCursor = MakeNamedCursor("arrow_drag_vertical 32", 0, 0);
    handDragHorizontalCursor = MakeNamedCursor("hand_drag_horizontal 32", 15, 2);
    handFingerCursor = MakeNamedCursor("hand_finger 32", 12, 2);
    renameCursor = MakeNamedCursor("rename 32", 0, 1);
    penCursor = MakeNamedCursor("pen 32", 3, 22);
    magicWandCursor = MakeNamedCursor("magic_wand 32", 8, 9);
    magicWandAddCursor = MakeNamedCursor("magic_wand_add 32", 8, 9);
    arrowCursor = MakeNamedCursor("arrow 32", 0, 0);
    arrowEnvelopeDragCrossCursor = MakeNamedCursor("arrow_envelope_drag_cross 32", 0, 0);
    arrowEnvelopeDragHorizontalCursor = MakeNamedCursor("arrow_envelope_drag_horizontal 32", 0, 0);
    arrowEnvelopeDragVerticalCursor = MakeNamedCursor("arrow_envelope_drag_vertical 32", 0, 0);
    arrowEnvelopeDragVerticalFocusCursor = MakeNamedCursor("arrow_envelope_drag_vertical_focus 32", 0, 0);
    dockPointerCursor = MakeNamedCursor("dock_pointer 32", 0, 0);
    arrowLassoCursor = MakeNamedCursor("arrow_lasso 32", 0, 0);
    arrowLassoAddCursor = MakeNamedCursor("arrow_lasso_add 32", 0, 0);
    arrowLassoSubCursor = MakeNamedCursor("arrow_lasso_sub 32", 0, 0);
    arrowRectCursor = MakeNamedCursor("arrow_rect 32", 0, 0);
    arrowRectAddCursor = MakeNamedCursor("arrow_rect_add 32", 0, 0);
    arrowRectSubCursor = MakeNamedCursor("arrow_rect_sub 32", 0, 0);
}
