#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

class QAction;
class QMenu;

/// One section of the menu of an edit box: entries that insert, append or replace text, or name a slot.
struct TLineEditMenuSection {
    /// What choosing an entry does; stored on every entry as the property "_cm_HintAction".
    enum EActionKind : int { kNothing = 0, kInsert = 1, kAppend = 2, kReplace = 3, kCallSlot = 4 };

    TLineEditMenuSection(int actionKind = kNothing, const QString& title = {}, const QIcon& icon = {})
        : actionKind(actionKind), title(title), icon(icon)
    {
    }

    int actionKind = kNothing;
    /// The sub-menu title, or the caption of a menu with this section alone; empty: a separator leads the section.
    QString title;
    QStringList texts;
    /// One per text: what the entry inserts, or the slot it names. "$$---$$" makes a separator line.
    QStringList data;
    /// Optional, one per text: the sub-menu of this section that holds the entry.
    QStringList subMenus;
    /// Optional, one per text.
    QList<QIcon> icons;
    QMap<QString, QKeySequence> shortcuts;
    QMap<QString, QString> tips;
    QIcon icon;
    /// The entries go straight into the menu, without a sub-menu.
    bool inlineEntries = false;
    /// Appended after the entries.
    QList<QAction*> extraActions;
};

/// The description of one menu of an edit box, which the box's receivers and the application fill.
struct TLineEditMenuGerm {
    std::vector<TLineEditMenuSection> sections;
    bool historyAdded = false;
    bool wantHistory = true;
};

/// The data string that makes an entry a separator line.
inline constexpr char kLineEditMenuSeparator[] = "$$---$$";

/// Adds the sections to a menu: one alone with its title as the caption, several as separators, inline entries and
/// sub-menus. Main thread.
void FillLineEditMenu(QMenu* menu, const std::vector<TLineEditMenuSection>& sections);
