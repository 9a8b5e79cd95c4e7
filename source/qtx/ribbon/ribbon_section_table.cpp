/*
 * Turns a table of rows into ribbon sections, letting each row's fill function add the panels to
 * its new section.
 */
#include "qtx/ribbon/ribbon_section_table.h"

#include "qtx/ribbon/ribbon.h"
#include "qtx/ribbon/ribbon_section.h"
#include "qtx/style/icons/named_icons.h"

#include <QCoreApplication>

void AddRibbonSections(TRibbon& ribbon, const TRibbonSectionRow* rows, int count)
{
    // The former state returns at the end, so a caller that had locked the layout finds it still
    // locked.
    const bool wasLocked = ribbon.IsLayoutLocked();
    ribbon.LockLayout(true);
    for (int i = 0; i < count; ++i) {
        const TRibbonSectionRow& row = rows[i];
        const QIcon icon = row.icon ? GetNamedIcon(QString::fromLatin1(row.icon)) : QIcon();
        TRibbonSection* section =
            ribbon.AddSection(-1, row.key, icon, QCoreApplication::translate("TRibbon", row.text), row.actionKey);
        if (row.fill)
            row.fill(ribbon, *section);
    }
    ribbon.LockLayout(wasLocked);
    ribbon.UpdateLayout();
}
