#pragma once

/// One entry of a view's column table. A table is a static array that ends with an entry whose column is negative.
struct TViewColumnInfo {
    int column;     ///< the model column; negative ends the table
    int sortable;   ///< 1: a left click on the header section sorts
    int resizeMode; ///< a QHeaderView::ResizeMode
    int width;      ///< the preferred section width, 0 for none
    int flags;      ///< EViewColumnFlags
};

enum EViewColumnFlags : int {
    kColumnSearchable = 1, ///< the filter field may search this column
};
