#pragma once

#include "qtx/docking/content.h"

#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QPoint>
#include <QString>
#include <QUuid>
#include <QVector>

#include <memory>

class QObject;
class QSize;
class QTabBar;
class QWidget;
class TAbstractTabGroup;
class TDockSpace;
class TPanelFrameFactory;

/// The interfaces of the docking system. Concrete classes derive from a widget class first and mix these in; they
/// are converted with dynamic casts, and an interface pointer is never compared with a widget pointer. The
/// interfaces own nothing but their values: widgets follow their parents. Main thread.

/// Anything that occupies a place in a dock tree: a splitter, a tab group, the centre or the dock space itself.
class TAbstractDockArea {
public:
    TAbstractDockArea(QWidget* widget, const QByteArray& key) : m_key(key), m_widget(widget) {}
    virtual ~TAbstractDockArea() = default;

    /// A widget tried beside this area while a minimum size is computed (TrialMinimumSize); null otherwise.
    QWidget* m_trialWidget = nullptr;
    int m_trialSide = -1; ///< 0 left, 1 right, 2 top, 3 bottom, 4 into the area; -1 none.
    bool m_trialTransposed = false;
    QByteArray m_key; ///< The identity in saved layouts.
    QWidget* m_widget;
};

/// Feature bits of a dockable that the dock model itself combines; the full list is EDockFeature.
inline constexpr int kCombinedTabGroupFeatures = 0x7F;

/// Anything that can be docked somewhere.
class TAbstractDockable {
public:
    TAbstractDockable(QWidget* widget, int features) : m_features(features), m_widget(widget) {}
    virtual ~TAbstractDockable() = default;

    /// A set of EDockFeature.
    virtual int Features() const { return m_features; }
    virtual QWidget* Widget() const { return m_widget; }
    virtual void DockableHook() {}

    int m_features;
    QWidget* m_widget;
};

/// Anything with a persistent identity.
class TAbstractContent {
public:
    explicit TAbstractContent(const TContentId& id) : m_id(id) {}
    virtual ~TAbstractContent() = default;

    /// 0 the plain caption shown on tabs, 1 the full name with its colour markup.
    virtual QString Caption(int which) const = 0;
    virtual QString ToolTip() const { return {}; }
    virtual QIcon Icon() const = 0;
    /// 2 for tool panels, 0 for the centre and document views.
    virtual int ContentKind() const = 0;
    /// A docking state from the dock site: 2 when a docked panel goes onto an edge bar.
    virtual void NotifyContentState(int) {}
    /// Bytes stored with the identity in layouts.
    virtual QByteArray SaveContentData() const { return {}; }
    virtual void RestoreContentData(const QByteArray&) {}

    TContentId m_id;
};

/// One panel shown as a tab of a tab group: a tool panel, a document view or a placeholder.
class TAbstractTabPanel : public TAbstractDockable, public TAbstractContent {
public:
    TAbstractTabPanel(QWidget* widget, const TContentEntry& entry, int features);
    /// Leaves the dock space's list and the tab group that shows the panel.
    ~TAbstractTabPanel() override;

    virtual int PanelInfo(int) const { return 0; }
    virtual int PanelFlags() const { return 0; }
    virtual bool CanHideCommands() const { return false; }
    virtual bool StoredCommandsHidden() const { return false; }
    virtual void SetCommandsHidden(bool, int) {}
    virtual void SetBestFocus() {}
    /// 0 no parent, 1 placed without a panel frame, 2 in a docked frame, 3 in a floating frame.
    virtual int DockState() const = 0;
    /// Whether the tab shows a busy spinner while the panel works.
    virtual bool HasBusyIndicator() const { return false; }
    /// A state of the tab for the style to paint.
    virtual int GetTabState() const { return 0; }

    TAbstractTabGroup* m_group = nullptr; ///< Kept up to date by the dock space.
    int m_autoHideSide = 4;               ///< The edge bar that holds the panel; 4 when it is not auto-hidden.
    QUuid m_uuid;                         ///< This instance, not the content.
    bool m_blankTab = false;              ///< The tab shows no text, tool tip or icon.
};

/// A tab group: a leaf of a dock tree, itself dockable as a whole. Implementations compute tab indexes for insertion
/// with TabIndexForPlacement.
class TAbstractTabGroup : public TAbstractDockArea, public TAbstractDockable {
public:
    TAbstractTabGroup(QWidget* widget, const QByteArray& key, int features);
    /// Leaves the dock space's list of groups; the panels destroyed after that no longer call back.
    ~TAbstractTabGroup() override;

    /// The features that all tabs have.
    int Features() const override;
    /// A tab for a content whose panel does not exist yet.
    virtual int tg_insertTabContent(int placement, const TContentEntry& entry, bool restoring) = 0;
    /// Answers the index, negative when the group cannot tell.
    virtual int tg_insertTabPanel(int placement, TAbstractTabPanel* panel) = 0;
    /// Null for a placeholder tab.
    virtual TAbstractTabPanel* tg_takeTab(int index) = 0;
    /// Removes the panel's tab and unparents its widget.
    virtual void tg_removeTabPanel(TAbstractTabPanel* panel) = 0;
    virtual void tg_setCurrentIndex(int index) = 0;
    virtual int tg_currentIndex() const = 0;
    /// The object whose signals are blocked while a restored current index is applied.
    virtual QObject* tg_tabBar() const = 0;
    virtual bool tg_isTabEnabled(int index) const = 0;
    /// Placeholder tabs included.
    virtual int tg_numTabs() const = 0;
    virtual int tg_indexOf(const TAbstractTabPanel* panel) const = 0;
    virtual TContentEntry tg_tabContent(int index) const = 0;
    virtual TContentId tg_tabContentId(int index) const = 0;
    virtual bool tg_isPlaceholderTab(int index) const = 0;
    virtual TAbstractTabPanel* tg_tabPanel(int index) const = 0;
    virtual TAbstractTabPanel* tg_currentTabPanel() const = 0;
    /// Saved as "cda".
    virtual QByteArray tg_customData() const { return {}; }
    virtual void tg_updateTab(int index) = 0;
    /// `blank` is applied only when the enabled state changes.
    virtual void tg_setTabEnabled(int index, bool enabled, bool blank = false) = 0;
    virtual void tg_setTabBlank(int index, bool blank) = 0;

    bool m_destroying = false;
};

/// The centre of a dock space: the edit area.
class TAbstractCenter : public TAbstractDockArea, public TAbstractDockable, public TAbstractContent {
public:
    TAbstractCenter(QWidget* widget, const QByteArray& key, const TContentEntry& entry, int features)
        : TAbstractDockArea(widget, key), TAbstractDockable(widget, features), TAbstractContent(entry.id)
    {
    }
};

/// A splitter node of a dock tree; TDockSplitter gives the behaviour.
class TAbstractSplitter : public TAbstractDockArea {
public:
    using TAbstractDockArea::TAbstractDockArea;

    virtual TAbstractDockArea* AreaAt(int index) const = 0;
    virtual TAbstractDockable* DockableAt(int index) const = 0;
    virtual int Count() const = 0;
    virtual int IndexOf(const TAbstractDockArea* area, bool countHidden) const = 0;
    /// -1 appends.
    virtual void InsertArea(int index, TAbstractDockArea* area) = 0;
    virtual Qt::Orientation Orientation() const = 0;
    virtual QList<int> Sizes() const = 0;
    /// Ignores a list without one entry per child.
    virtual void SetSizes(const QList<int>& sizes) = 0;
    virtual int HandleWidth() const = 0;
};

class TAbstractSplitterFactory {
public:
    virtual ~TAbstractSplitterFactory() = default;
    virtual TAbstractSplitter* CreateSplitter(Qt::Orientation orientation, QWidget* parent, const QByteArray& key) = 0;
};

class ITabGroupFactory {
public:
    virtual ~ITabGroupFactory() = default;
    virtual TAbstractTabGroup* CreateTabGroup(TDockSpace* parent, const QByteArray& key,
                                              const QByteArray& customData) = 0;
};

class ICenterFactory {
public:
    virtual ~ICenterFactory() = default;
    virtual TAbstractCenter* CreateCenter(TDockSpace* parent, const QByteArray& key, const TContentEntry& entry) = 0;
};

class ITabPanelFactory {
public:
    virtual ~ITabPanelFactory() = default;
    /// The existing or new panel of a content. Null with `deferred` set: the content exists but its panel comes
    /// later, so a placeholder tab stands for it.
    virtual TAbstractDockable* CreateTabPanel(const TContentEntry& entry, bool* deferred) = 0;
};

/// The factories that build and extend dock trees, shared by whoever holds a copy.
struct TDockFactories {
    std::shared_ptr<TAbstractSplitterFactory> splitterFactory;
    std::shared_ptr<ITabPanelFactory> tabPanelFactory;
    std::shared_ptr<ITabGroupFactory> tabGroupFactory;
    std::shared_ptr<TPanelFrameFactory> panelFrameFactory;
    std::shared_ptr<ICenterFactory> centerFactory;
};

/// Where a new tab goes in a tab group. Other negative codes sort by the tab order table; codes >= 0 are indexes.
enum ETabPlacement : int {
    kTabPlacementDefault = -100, ///< Taken as kTabPlacementLast.
    kTabPlacementFirst = -98,
    kTabPlacementLast = -97,
    kTabPlacementAfterReference = -96,
    kTabPlacementBeforeReference = -95,
    kTabPlacementByTagOrder = -94,
};

/// The part of a dock location that says where a tab goes.
struct TTabPlacement {
    QByteArray groupKey;
    int placement = kTabPlacementDefault;
    QByteArray referenceKey; ///< Content key of the reference tab of the codes -96 and -95.
};

/// The target of a dock operation.
struct TDockLocation {
    TAbstractDockArea* area = nullptr; ///< Null: nothing is docked (cancelled, or the panel floats at `position`).
    int side = -1;                     ///< 0 left, 1 right, 2 top, 3 bottom, 4 into the area as a tab.
    int index = -1;                    ///< >= 0: the child of the splitter `area` with this index.
    QByteArray groupKey;
    int placement = kTabPlacementDefault;
    QByteArray referenceKey;
    QPoint position; ///< Global top-left of a floating panel.
    bool autoHide = false;

    TTabPlacement TabPlacement() const { return {groupKey, placement, referenceKey}; }
    bool operator==(const TDockLocation&) const = default;
};
Q_DECLARE_METATYPE(TDockLocation)

/// TagSetText to rank; higher ranks go further left.
QMap<QByteArray, int>& TabOrderTable();

TContentEntry ContentEntryOf(const TAbstractContent& content);
/// The tags as Latin-1 texts, sorted with case and joined without separator.
QByteArray TagSetText(const QSet<QByteArray>& tags);
/// The tab index for a new tab; -1 appends. Never fails.
int TabIndexForPlacement(const TTabPlacement& placement, const TAbstractTabGroup& group,
                         const TAbstractTabPanel* panel);
QList<TAbstractTabPanel*> TabPanelsOf(const TAbstractTabGroup& group);
QVector<TContentEntry> ContentEntriesOf(const TAbstractTabGroup& group);
/// The hint enlarged by the area's trial widget, when one is being tried.
QSize TrialMinimumSize(const TAbstractDockArea& area, QSize hint);
/// Shows or hides the frame of an auto-hidden panel at its dock site's edge; animated only when asked and when the
/// window manager's setting allows it.
void SlideAutoHidePanel(TAbstractTabPanel* panel, bool show, bool animate);

/// The first dock space among the widget and its ancestors, or null.
TDockSpace* DockSpaceOf(const QWidget* widget);
