#pragma once

#include "base/settings/auto_setting.h"
#include "qtx/docking/tab_group_bar.h"

#include <QUuid>
#include <QWidget>

class QHBoxLayout;
class QSpacerItem;
class QToolButton;
class TAction;
class TEditArea;
class TFileGroup;

/// The strip of the edit area with one tab per file group of the project, in project order, and a "+" button that
/// creates file groups. It mirrors the project and owns no file-group data: a tab's data is its group's key, looked up
/// again whenever it is needed. The edit area creates it, fills it and keeps it in step. Main thread.
class TFileGroupTabBar : public QWidget {
    Q_OBJECT

public:
    explicit TFileGroupTabBar(TEditArea* editArea);
    ~TFileGroupTabBar() override;

    /// The position of the strip for the whole process: 2 top, 3 bottom, 0 left, 1 right, -1 hidden.
    static int& Position();

    TTabGroupBar* TabBar() const { return m_tabBar; }
    QToolButton* AddButton() const { return m_addButton; }
    /// Arranges tabs, button and spacer for the position; the same position again does nothing after the first call.
    void SetPosition(int position);
    void RemoveAllTabs();
    void SetCurrentTab(int index, bool blockSignals);
    void AddFileGroupTab(const TFileGroup* group, bool blockSignals);
    void ReplaceTabKey(const QUuid& oldKey, const QUuid& newKey);
    int IndexOfFileGroup(const QUuid& key) const;
    /// Null when the tab or its file group does not exist.
    TFileGroup* FileGroupAt(int index) const;
    void UpdateTabIcon(const TFileGroup* group);
    void UpdateTabToolTip(int index);

public slots:
    void _RequestCloseTab(int index);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void _UpdatedFileGroupTitle(QUuid key);

private:
    void CreateActions();
    void SetAddButtonIcon();

    TEditArea* m_editArea;
    QHBoxLayout* m_layout;
    QToolButton* m_addButton;
    QSpacerItem* m_spacer;
    TTabGroupBar* m_tabBar;
    QList<TAction*> m_createActions;
    bool m_positionApplied = false;
};

/// The menus of the file-group strip: the file-group menu for a tab, the open-files menu beside the tabs.
class TFileGroupTabBarContextMenuHandler : public TContextMenuHandler {
public:
    void ExecMenu(QWidget* owner, QTabBar* tabBar, int index, const QPoint& globalPos,
                  TPopupWidgetHandler* popupHandler) override;

    /// The commands of one file group, optionally followed by the recent files; nothing for a null group.
    static void ShowFileGroupMenu(QWidget* parent, TFileGroup* group, const QPoint& globalPos, bool withRecentFiles,
                                  TPopupWidgetHandler* popupHandler);
};

/// The setting "ProjectTabBar": the position of the file-group strip, in the general settings.
class TAutoSetting_ProjectTabBar : public TAutoSetting {
public:
    TAutoSetting_ProjectTabBar();

protected:
    void ReadFromStream(TTaggedInputStream& stream) override;
    void WriteToStream(TTaggedOutputStream& stream) override;
};
