#pragma once

#include <QColor>
#include <QCursor>
#include <QIcon>
#include <QPixmap>

/// The icons and cursors that the whole application shares. The GUI application owns the record and rebuilds it when
/// the theme changes. Main thread only.
struct TStockResources {
    TStockResources();
    void Rebuild();

    QIcon playIcon;
    QIcon stopIcon;
    QIcon folderIcon;
    QIcon favoriteIcon;
    QIcon nilIcon;
    QIcon helpIcon;
    QIcon nilAllSizesIcon;
    QIcon arrowLeftRedIcon;
    QIcon arrowRightRedIcon;

    QCursor blankCursor;
    QCursor lockCursor;
    QCursor arrowBigDownCursor;
    QCursor arrowBigUpCursor;
    QCursor arrowBigLeftCursor;
    QCursor arrowBigRightCursor;
    QCursor whatsThisCursor;
    QCursor whatsThisHotCursor;
    QCursor arrowDragCrossCursor;
    QCursor arrowDragHorizontalCursor;
    QCursor arrowDragHorizontalNormalCursor;
    QCursor arrowDragVerticalCursor;
    QCursor handDragHorizontalCursor;
    QCursor handFingerCursor;
    QCursor renameCursor;
    QCursor penCursor;
    QCursor magicWandCursor;
    QCursor magicWandAddCursor;
    QCursor arrowCursor;
    QCursor arrowEnvelopeDragCrossCursor;
    QCursor arrowEnvelopeDragHorizontalCursor;
    QCursor arrowEnvelopeDragVerticalCursor;
    QCursor arrowEnvelopeDragVerticalFocusCursor;
    QCursor dockPointerCursor;
    QCursor arrowLassoCursor;
    QCursor arrowLassoAddCursor;
    QCursor arrowLassoSubCursor;
    QCursor arrowRectCursor;
    QCursor arrowRectAddCursor;
    QCursor arrowRectSubCursor;

    // Kept for their users; Rebuild leaves them alone.
    QPixmap pixmap;
    QColor colour;
};
