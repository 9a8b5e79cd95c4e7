#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>

class QAction;
class QWidget;

/// Carries one tool-tip request of a ribbon control into the routine that gathers the tip's title, body, icon and
/// shortcut and shows it as a rich tool tip. Made on the stack for one request. Main thread.
class TToolTipPreparation : public QObject {
    Q_OBJECT

public:
    /// For the style's tool-tip event: true when the tip is dealt with and Qt must not show its own.
    static bool HandleToolTipEvent(const QPoint& globalPos, QWidget* widget);

    /// Shows the tip of a ribbon control; false for a widget outside the ribbon, or when there is nothing to show.
    bool Prepare();

    QIcon icon;
    QString ribbonTabWhatsThis;
    QString toolTip;
    QString title;
    QString body;
    QString longWhatsThis; ///< Too long to show; offered behind a link.
    QString shortcut;
    QAction* relatedAction = nullptr;
    bool buttonWithoutText = false;

    QPoint globalPos;
    QWidget* widget = nullptr;
    bool whatsThisMode = false;
    bool toolTipsEnabled = true;
};
