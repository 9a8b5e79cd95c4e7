#pragma once

#include "qtx/style/modern/styled_widgets.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QVariant>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QIcon;
class QWidget;
class TMenu;

/// Builds and drives the navigator column of a backstage page or of the backstage view: an embedded menu of
/// navigator buttons, one checkable entry per key, of which one is checked. Triggering an entry deletes the previous
/// entry's sub-entries and runs the entry's handler, which may add sub-entries below it. Remembers the sub-entry last
/// chosen under each entry. Embedded by value in its owner; the menu belongs to the parent given to Init. Main thread.
class TNavigatorMenu {
public:
    using Handler = std::function<void(const QByteArray& key)>;

    TNavigatorMenu();
    ~TNavigatorMenu();
    TNavigatorMenu(const TNavigatorMenu&) = delete;
    TNavigatorMenu& operator=(const TNavigatorMenu&) = delete;

    void Init(QWidget* parent, QWidget* owner);
    /// The embedded menu; null before Init.
    TMenu* Menu() const { return m_menu; }
    QWidget* Owner() const { return m_owner; }

    QAction* AddEntry(const QByteArray& key, const QIcon& icon, const QString& text, const TGroupSpec& look,
                      Handler handler);
    /// An entry outside the group, without a handler: its owner connects to the action itself.
    QAction* AddPlainEntry(const QByteArray& key, const QIcon& icon, const QString& text, const TGroupSpec& look);
    QAction* FindEntry(const QByteArray& key) const { return m_entries.value(key); }
    bool IsEntryEnabled(const QByteArray& key) const;
    bool IsGroupEntry(const QByteArray& key) const;
    /// The checked entry of the group; null when none is checked.
    QAction* CheckedEntry() const;
    /// Checks and triggers an enabled entry; `userAction` is false while it runs when the program chose it.
    void Select(const QByteArray& key, bool userAction);
    bool IsUserAction() const { return m_userAction; }
    /// Triggers an entry that is not checked yet, to open at the given sub-entry when that is valid.
    void ActivateEntry(const QByteArray& key, const QVariant& subEntry);
    /// A navigator button for SetSubEntries; the menu owns it.
    QAction* MakeSubEntry(const QVariant& data, const QIcon& icon, const QString& text, const TGroupSpec& look,
                          bool checkable);
    /// Places the actions directly below the entry of the key, the checkable ones as exclusive sub-entries.
    void SetSubEntries(const QByteArray& key, const QList<QAction*>& actions);
    /// Triggers the preferred sub-entry, else the one last used under the checked entry, else the first usable one.
    void SelectSubEntry(const QVariant& preferred);
    void RememberSubEntry(const QVariant& value);
    QVariant RememberedSubEntry(const QByteArray& key) const { return m_rememberedSubEntries.value(key); }
    void SetRememberedSubEntry(const QByteArray& key, const QVariant& value) { m_rememberedSubEntries[key] = value; }
    const QMap<QByteArray, QVariant>& RememberedSubEntries() const { return m_rememberedSubEntries; }
    void SetRememberedSubEntries(const QMap<QByteArray, QVariant>& entries) { m_rememberedSubEntries = entries; }
    QVariant CurrentSubEntry() const;
    const QList<QAction*>& SubEntries() const { return m_subEntries; }
    void SetSubEntryEnabled(const QVariant& value, bool enabled);

private:
    QAction* CreateEntry(const QByteArray& key, const QIcon& icon, const QString& text, const TGroupSpec& look,
                         bool checkable);
    QAction* CreateButtonAction(const QVariant& data, const QIcon& icon, const QString& text, const TGroupSpec& look,
                                bool checkable);
    void EntryTriggered(QAction* action);
    void ClearSubEntries();
    QAction* UsableSubEntry(const QVariant& value) const;

    TMenu* m_menu = nullptr;
    std::unique_ptr<QActionGroup> m_entryGroup;
    QMap<QByteArray, QAction*> m_entries;
    std::unique_ptr<QActionGroup> m_subEntryGroup;
    QList<QAction*> m_subEntries;
    QMap<QByteArray, Handler> m_handlers;
    QMap<QByteArray, QVariant> m_rememberedSubEntries;
    QWidget* m_owner = nullptr;
    bool m_userAction = true;
};
