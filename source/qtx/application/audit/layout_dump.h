#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>

class QLayout;
class QLayoutItem;
class QWidget;

/// What a layout dump writes of a widget tree, and how deep it goes.
struct TLayoutDumpOptions {
    bool dumpHidden = false;
    /// Also the insides of standard compound widgets: combo boxes, tab bars, text editors, edit and spin boxes.
    bool dumpStandardInternals = false;
};

/// The widgets that a dump placed through the layout tree of each owner.
using TLayoutDumpVisited = QHash<const QWidget*, QSet<const QWidget*>>;

/// The layout tree of a widget as indented UTF-8 text: each widget with its class, name, geometry, size hint, policy
/// and visibility, each layout with its kind, margins, constraint and spacing, grid cells, spacers, nested layouts,
/// and the child widgets that no layout places. Empty for a hidden widget unless hidden ones are dumped. Main thread.
QByteArray DumpWidgetLayouts(const QWidget* widget, const TLayoutDumpOptions& options);

/// One line of a dump: "QLabel ('name'), pos (0, 0), size (10 x 10), sizeHint (10 x 10) policy: (Fixed, Fixed) \n".
QByteArray DescribeWidget(const QWidget* widget);
QByteArray DescribeLayout(const QLayout* layout);
QByteArray DescribeLayoutItem(QLayoutItem* item);
bool IsStandardCompoundWidget(const QWidget* widget);
