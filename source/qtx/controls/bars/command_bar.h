#pragma once

#include "qtx/commands/action_key.h"

#include <QToolBar>

#include <vector>

class TActionRegistry;
class TMainWindow;

/// One tool bar of a window: the buttons of a command group, or a custom bar of the user's commands. A window keeps
/// its bars across rebuilds, finds them again by set key and group name, and clears and refills them. Main thread.
class TCommandBar : public QToolBar {
public:
    enum EKind : int { kStandard = 0, kCustom = 100 };

    explicit TCommandBar(QWidget* parent);

    TActionKey setKey;
    int barKind = kStandard;
    int customIndex = 0;
    int groupType = -1;
    int groupIndex = -1;
    bool filled = false;       ///< Actions were added during the present build.
    bool placedBefore = false; ///< Later rebuilds show it again.
    int defaultArea = Qt::TopToolBarArea;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

using TCommandBars = std::vector<TCommandBar*>;

/// The bar of the group that `barKey` names, or custom bar `customIndex` for kind 100; made when there is none. Null
/// for a key without command or a negative custom index.
TCommandBar* FindOrCreateCommandBar(const TActionKey& setKey, const TActionKey* barKey, QWidget* parent,
                                    TCommandBars& bars, TActionRegistry& registry, int barKind, int customIndex);
/// Empties the matching bars, or the single one without a list, before a rebuild. True when one had actions.
bool ClearCommandBars(TCommandBar* single, TCommandBars* bars, const TActionKey& setKey, int barKind);
/// Puts the filled bars into the window, breaking the top area when it gets too wide, and takes out the others;
/// an empty bar that the window never held is deleted.
void PlaceCommandBars(TCommandBars& bars, const TActionKey& setKey, int barKind, TMainWindow* window);
/// Fills the custom bars from the user's customisation and places them.
void BuildCustomCommandBars(TCommandBars& bars, const TActionKey& setKey, TMainWindow* window,
                            TActionRegistry& registry);
