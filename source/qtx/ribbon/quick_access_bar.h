#pragma once

#include "base/settings/auto_setting.h"

#include <QAction>
#include <QSet>
#include <QToolBar>

class QActionGroup;
class QMenu;
class QToolButton;

/// The entry of the customise menu that shows or hides one command of the quick access bar.
class TQuickAccessMenuAction : public QAction {
    Q_OBJECT

public:
    TQuickAccessMenuAction(const QString& text, QAction* target, QObject* parent);

    QAction* target;
};

/// A marker that the bar keeps among its actions: when it is removed, the bar's commands go with it.
class TQuickAccessInvisibleAction : public QAction {
    Q_OBJECT

public:
    TQuickAccessInvisibleAction(QActionGroup* group, QObject* parent);

    QActionGroup* group;
};

/// The keys of the quick access commands that the user has hidden, shared by every bar and kept in the setting
/// "QuickAccessBar".
QSet<QByteArray>& HiddenQuickActions();

/// The setting "QuickAccessBar", a chunk of the global settings that holds the hidden keys.
class TAutoSetting_QuickAccessBar : public TAutoSetting {
public:
    TAutoSetting_QuickAccessBar();

    static void Read(TTaggedInputStream& stream);
    static void Write(TTaggedOutputStream& stream);

protected:
    void ReadFromStream(TTaggedInputStream& stream) override { Read(stream); }
    void WriteToStream(TTaggedOutputStream& stream) override { Write(stream); }
};

/// The small command bar of the ribbon: icon buttons for frequent commands and a drop-down whose menu, "Visible
/// Controls", shows or hides each of them. Created by the ribbon and filled by the workspace. Main thread.
class TQuickAccessBar : public QToolBar {
    Q_OBJECT

public:
    explicit TQuickAccessBar(QWidget* parent);
    ~TQuickAccessBar() override;

    /// The command starts hidden when its key is among the hidden ones.
    void AddQuickAction(QAction* action, const char* key, bool separatorBefore = false);
    int CountVisibleQuickActions() const;
    void UpdateColors();
    static TQuickAccessMenuAction* FindMenuAction(QActionGroup* group, QAction* action);
    QMenu* CustomizeMenu() const { return m_menu; }

    QSize sizeHint() const override;

signals:
    void signalShowCustomizeMenu(QMenu* menu);
    void signalDoubleClicked();

private slots:
    void _Customize(QAction* entry);
    void _AboutToShowCustomizeMenu();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void actionEvent(QActionEvent* event) override;

private:
    void UpdateSeparators();
    void RefreshIcons();
    QIcon CustomizeIcon();

    QToolButton* m_button;
    QMenu* m_menu;
    QAction* m_buttonAction = nullptr;
    QActionGroup* m_group;
    QList<TQuickAccessMenuAction*> m_entries;
    QAction* m_endSeparator = nullptr;
    bool m_readding = false;
};
