#pragma once

#include "qtx/commands/action_key.h"
#include "qtx/style/modern/styled_widgets.h"

#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>
#include <vector>

class QActionGroup;
class QHelpEvent;
class QLineEdit;
class QWidgetAction;
class TAction;

/// The menu class of the application. Its modal run triggers the chosen entry only after the menu has closed, with
/// the states of the other entries as they were; it gives entries without a mnemonic one, can filter its whole tree
/// by a search field, enables its own entry in the parent when it has something enabled, and keeps entries bound to
/// variables current. Owned by its Qt parent, or by the caller. Main thread.
class TMenu : public QMenu, public TMenuLook {
    Q_OBJECT

public:
    /// kind is a TMenuLook::EKind.
    TMenu(int kind, QWidget* parent, const QString& objectName = QString());
    ~TMenu() override;

    /// Runs the menu and returns the chosen entry, which has been triggered by then; null when nothing was chosen,
    /// the entry is not a TAction, What's This mode started, or the menu died meanwhile. A kind-1 menu with the same
    /// texts that closed less than 100 ms ago does not open again unless `skipReopenGuard`.
    TAction* exec(const QPoint& position, QAction* active = nullptr, bool skipReopenGuard = false);

    TMenu* AddSubMenu(const QIcon& icon, const QString& title, const QString& objectName, QAction** entry = nullptr);
    /// Checked while the variable holds the value; choosing it stores the value.
    TAction* AddAndConnectRadioAction(const QString& text, int* variable, int value, QActionGroup* group);
    TAction* AddAndConnectCheckableAction(const QString& text, bool* variable);
    void ClearCheckFunctions();
    /// A search box before `before` (null: at the end) that filters the menu tree while the user types.
    void AddSearchField(const QList<QByteArray>& alwaysVisible, const QList<QByteArray>& alwaysHidden, QAction* before,
                        bool matchTitles);
    /// Gives entries without a mnemonic one, in this menu and its sub-menus.
    void AssignMnemonics();
    /// Shows the entries of the tree that contain the text; true when no direct entry is visible afterwards.
    static bool FilterEntries(QMenu* menu, const QString& text, const QList<QByteArray>& alwaysVisible,
                              const QList<QByteArray>& alwaysHidden, bool matchTitles);
    QLineEdit* SearchField() const;

    TAString ownerText;
    QSize ownerScreenSize{-1, -1};
    std::function<void()> aboutToShowFunction;
    bool ownerRebuild = false;
    bool persistent = false;         ///< Stays open while an entry is active and triggers at once.
    bool bindCheckFunctions = false; ///< The AddAndConnect operations also register a check function.
    bool showToolTips = true;

signals:
    void signalAboutToBeAutoEnabled(bool* canEnable);
    void signalAboutToShowModalMenu();

public slots:
    void _ExecuteCheckFunctions();
    void _EnableParent();
    virtual void _AboutToShow();
    virtual void _AboutToHide();

protected:
    bool event(QEvent* event) override;
    QSize minimumSizeHint() const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void actionEvent(QActionEvent* event) override;

private:
    struct TSavedState {
        QPointer<QAction> action;
        bool checked = false;
    };

    TMenu* TopMenu();
    void SaveStates();
    void RestoreStates();
    void SaveEntry(QAction* action);
    void DropEntry(QAction* action);
    TMenu* MenuWithSearchField();

    std::vector<std::function<void()>> m_checkFunctions;
    QPointer<QWidgetAction> m_searchAction;
    std::vector<TSavedState> m_savedStates;
    bool m_matchTitles = false;
    bool m_whatsThisEntered = false;
    bool m_persistentLatched = false;
    bool m_swallowActionChanges = false;
    bool m_inModalRun = false;
};

/// The application's menu bar. The seed builder fills its hash of top-level menus.
class TMenuBar : public QMenuBar, public TMenuBarLook {
    Q_OBJECT

public:
    TMenuBar(QWidget* parent, bool mainBar);

    QHash<TActionKey, TMenu*> menus;

protected:
    bool event(QEvent* event) override;
};

/// A menu bar that the style paints as the bar of a window.
class TWindowsMenuBar : public QMenuBar {
    Q_OBJECT

public:
    using QMenuBar::QMenuBar;

public slots:
    void _activate();
};

// The state of the menus that the rest of the application reads. Main thread.

/// Where the cursor was when a menu was last about to show.
QPoint LastMenuCursorPos();
/// When a menu last hid, in milliseconds of the menus' clock.
qint64 LastMenuHideTime();
/// The clock in milliseconds by which the menus time their hiding and reopening; null restores the process clock.
/// Tests replace it to hold time still.
using TMenuClock = qint64 (*)();
void SetMenuClock(TMenuClock clock);
/// True while a menu handles a mouse release: a command then comes from a click in a menu.
bool IsMenuMouseReleaseActive();

/// Data of entries that a search always keeps visible, or always hides.
extern const QByteArray kPersistentMenuEntry;
extern const QByteArray kHiddenMenuEntry;
