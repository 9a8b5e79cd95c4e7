/*
 * Builds a modal menu whose entries carry their answer in a property, runs it and returns the
 * answer of the triggered entry.
 */
#include "wave/panels/marker_type_menu.h"

#include "audio/markers/marker.h"
#include "qtx/menus/menu.h"
#include "qtx/style/icons/skin_icons.h"

#include <QCoreApplication>

namespace {

// The kinds in their groups; -1 is a separator.
constexpr int kMenuKinds[] = {0, 1, -1, 2, 3, 4, 5, -1, 6, 7, 8, 9, 11, 12, -1, 13, 14, 15, 16, -1, 10};

} // namespace

int ExecMarkerTypeMenu(QWidget* parent, const QPoint& point)
{
    TMenu menu(TMenuLook::kOrdinaryMenu, parent, QStringLiteral("Markers"));
    QAction* remove =
        menu.addAction(GetSkinIcon(QStringLiteral("delete 16")), QCoreApplication::translate("UI", "Delete"));
    remove->setProperty("_cm_MarkerType", kDeleteMarkerChoice);
    menu.addSeparator();
    for (const int kind : kMenuKinds) {
        if (kind < 0) {
            menu.addSeparator();
            continue;
        }
        const auto type = EMarkerType(kind);
        QAction* entry = menu.addAction(GetSkinIcon(TMarker::IconKey(type)), TMarker::TypeName(type));
        entry->setProperty("_cm_MarkerType", kind);
    }
    // Stays -1 when the menu is dismissed, because no action is triggered then.
    int chosen = -1;
    for (QAction* action : menu.actions())
        if (!action->isSeparator())
            QObject::connect(action, &QAction::triggered, &menu,
                             [&chosen, action] { chosen = action->property("_cm_MarkerType").toInt(); });
    menu.exec(point);
    return chosen;
}
