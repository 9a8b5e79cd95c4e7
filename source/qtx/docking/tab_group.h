#pragma once

#include "qtx/docking/dock_model.h"
#include "qtx/docking/tab_group_bar.h"
#include "qtx/tool/windows/hover_popup.h"

#include <QStyleOptionTabWidgetFrame>
#include <QTabWidget>
#include <QWidget>

#include <memory>

class QGridLayout;
class QMimeData;
class QStackedWidget;
class TTabGroupBar;
struct TTabExtras;
struct TTabGroupPrivate;

/// Stepping through the tabs of a bar with the next and previous tab commands.
class IPrevNextTabBar {
public:
    virtual ~IPrevNextTabBar() = default;
    virtual int TabCount() const = 0;
    virtual int CurrentTab() const = 0;
    /// The tab used before the current one; -1 when none.
    virtual int PreviousTab() const = 0;
    virtual void SetCurrentTab(int index) = 0;
};

/// A page of a lazy tab group: it carries its tab's uuid and holds the panel's widget.
class TTabPanelWrapper : public QWidget {
    Q_OBJECT

public:
    TTabPanelWrapper(QWidget* parent, const QUuid& uuid);
    QWidget* Content() const;

    QUuid m_uuid;
    QGridLayout* m_layout;
};

/// What InsertTabInternal needs besides the texts.
struct TTabInsertInfo {
    int tabState = 0;
    QString toolTip;
    const QUuid* uuid = nullptr;
    bool blank = false;
};

/// The style option of a tab group's frame, with the bar's kind and whether the first tab is current or hovered.
struct TTabGroupFrameOption : QStyleOptionTabWidgetFrame {
    bool firstTabActive = false;
    int barKind = 0; ///< An ETabBarKind.
};

/// Docked panels shown one at a time under a row of tabs: a tab bar over a page stack. Tool-window groups show each
/// panel's widget as its page; lazy groups (file tabs) wrap pages and create a tab's panel when it is first shown.
/// Each tab carries a uuid as its data. Made by a tab group factory; owned by its parent widget. Main thread.
class TTabGroup : public QWidget,
                  public TAbstractTabGroup,
                  public TAbstractPopupWidgetProvider,
                  public IPrevNextTabBar {
    Q_OBJECT
    Q_PROPERTY(QTabWidget::TabPosition tabPosition READ tabPosition WRITE setTabPosition)
    Q_PROPERTY(QTabWidget::TabShape tabShape READ tabShape WRITE setTabShape)
    Q_PROPERTY(int currentIndex READ tg_currentIndex WRITE setCurrentIndex)
    Q_PROPERTY(int tg_numTabs READ tg_numTabs)
    Q_PROPERTY(QSize iconSize READ iconSize WRITE setIconSize)
    Q_PROPERTY(Qt::TextElideMode elideMode READ elideMode WRITE setElideMode)
    Q_PROPERTY(bool usesScrollButtons READ usesScrollButtons WRITE setUsesScrollButtons)
    Q_PROPERTY(bool documentMode READ documentMode WRITE setDocumentMode)
    Q_PROPERTY(bool tabsClosable READ tabsClosable WRITE setTabsClosable)
    Q_PROPERTY(bool movable READ isMovable WRITE setMovable)

public:
    /// A null handler takes the tool windows' handler; only the lowest byte of `kind` counts.
    TTabGroup(QWidget* parent, TContextMenuHandler* menuHandler, int kind, const QByteArray& layoutKey);
    ~TTabGroup() override;

    bool IsLazy() const;
    /// What a busy spinner replaced on tab i, or null.
    TTabExtras* TabExtrasAt(int index) const;

    QTabWidget::TabPosition tabPosition() const;
    void setTabPosition(QTabWidget::TabPosition position);
    QTabWidget::TabShape tabShape() const;
    void setTabShape(QTabWidget::TabShape shape);
    QSize iconSize() const;
    void setIconSize(const QSize& size);
    Qt::TextElideMode elideMode() const;
    void setElideMode(Qt::TextElideMode mode);
    bool usesScrollButtons() const;
    void setUsesScrollButtons(bool on);
    bool documentMode() const;
    void setDocumentMode(bool on);
    bool tabsClosable() const;
    void setTabsClosable(bool on);
    bool isMovable() const;
    void setMovable(bool on);
    TTabGroupBar* TabBar() const;
    QStackedWidget* Stack() const;

    int TabCount() const override;
    int CurrentTab() const override;
    int PreviousTab() const override;
    void SetCurrentTab(int index) override;

    int tg_insertTabContent(int placement, const TContentEntry& entry, bool restoring) override;
    int tg_insertTabPanel(int placement, TAbstractTabPanel* panel) override;
    TAbstractTabPanel* tg_takeTab(int index) override;
    void tg_removeTabPanel(TAbstractTabPanel* panel) override;
    void tg_setCurrentIndex(int index) override;
    int tg_currentIndex() const override;
    QObject* tg_tabBar() const override;
    bool tg_isTabEnabled(int index) const override;
    int tg_numTabs() const override;
    int tg_indexOf(const TAbstractTabPanel* panel) const override;
    TContentEntry tg_tabContent(int index) const override;
    TContentId tg_tabContentId(int index) const override;
    bool tg_isPlaceholderTab(int index) const override;
    TAbstractTabPanel* tg_tabPanel(int index) const override;
    TAbstractTabPanel* tg_currentTabPanel() const override;
    void tg_updateTab(int index) override;
    void tg_setTabEnabled(int index, bool enabled, bool blank = false) override;
    void tg_setTabBlank(int index, bool blank) override;
    /// The drag data of a tab; null here.
    virtual QMimeData* tg_tabMimeData(int index) const;

    QRect GetPopupRect(const QPoint& point) const override;
    QWidget* CreatePopupWidget(const QRect& hotRect) override;

    int TabIndexOfUuid(const QUuid& uuid) const;
    int StackIndexOfTab(int index) const;
    QUuid TabUuid(int index) const;
    QWidget* CurrentPageWidget() const;
    int InsertTabInternal(int index, QWidget* widget, const QIcon& icon, const QString& title, const QString& richTitle,
                          const TTabInsertInfo& info);
    bool ShowTab(int index);
    /// The same without currentChanged.
    bool ShowTabSilently(int index);
    /// Makes the content of a lazy tab now, without making it current. False when the tab has none.
    bool LoadTabContent(int index);
    /// By the "AfterClosingTab" rule: 0 the previously used tab, 1 the left neighbour, 2 the right one.
    QUuid TabToActivateAfterClosing(const QUuid& closing) const;
    static void SetAfterClosingTabRule(int rule);
    /// The general preference "AfterClosingTab": 0 the previously active tab, 1 the one at the left, 2 at the right.
    static int AfterClosingTabRule();
    const QVector<QUuid>& History() const;

    void SetCornerWidget(QWidget* widget, Qt::Corner corner);
    QWidget* CornerWidget(Qt::Corner corner) const;
    void SetUpLayout(bool onlyCheck = false);
    void InitFrameStyleOption(TTabGroupFrameOption* option) const;
    void UpdateTabBarPosition();
    /// Shows the bar when it has more than one tab or the lone-tab setting asks for it.
    void UpdateTabBarVisibility();
    bool FirstTabActive() const;
    /// Shows the bar, its corners and the dock-menu button as the number of tabs asks.
    virtual void UpdateTabBarState();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override;

signals:
    void currentChanged(int index);
    void tabCloseRequested(int index);
    void tabBarClicked(int index);
    void tabBarDoubleClicked(int index);

public slots:
    void setCurrentIndex(int index);
    void setCurrentWidget(QWidget* widget);
    void _MaximizeCurrentTab();
    void _PopupMenuForTab(int tab, const QRect& refRect);

private slots:
    void __ShowTab(int index);
    void __WidgetRemoved(int index);
    void __TabMoved(int from, int to);
    void __SetUpdateEnabled();

protected:
    virtual void tabInserted(int index);
    virtual void tabRemoved(int index);
    /// Loads a lazy tab; null here.
    virtual QWidget* CreateTabContent(int index);
    /// The stack page of a lazy tab, made from CreateTabContent when it has none yet; -1 without content.
    int LoadTabPage(int index);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int InsertPage(int index, QWidget* widget, TTabPanelWrapper* wrapper, const QUuid* ownUuid = nullptr);
    void RemovePageAt(int index);
    void ForgetTab(int index);
    TTabPanelWrapper* WrapperOfTab(int index) const;
    bool IsSingleWide() const;

    TPopupWidgetHandler m_popupHandler;
    std::unique_ptr<TTabGroupPrivate> d;
};
