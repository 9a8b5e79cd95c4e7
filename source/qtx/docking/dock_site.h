#pragma once

#include "qtx/docking/dock_site_layout.h"

#include <QHash>
#include <QSet>
#include <QUuid>
#include <QWidget>

class QGridLayout;
class TAbstractDockable;
class TAbstractTabPanel;
class TDockSpace;
class TEdgeTabBar;
class TPanelFrame;

/// The docking surface of one window: one dock space and, when asked for, four edge bars around it on which
/// auto-hidden panels wait as tabs. It keeps the table of auto-hidden panels, slides one out at a time and back when
/// the user works elsewhere, tells which dockables it accepts, and saves and restores its arrangement. Panels are not
/// owned. Main thread.
class TDockSite : public QWidget {
    Q_OBJECT

public:
    /// Its dock space is named "DockSpace:" followed by `name`.
    TDockSite(QWidget* parent, bool withEdgeBars, const QByteArray& name);
    ~TDockSite() override;

    TDockSpace* DockSpace() const { return m_dockSpace; }
    TEdgeTabBar* EdgeTabBar(int side) const { return m_edgeBars.value(side); }
    TAbstractTabPanel* ShownAutoHidePanel() const { return m_shownAutoHidePanel; }
    const QHash<QByteArray, TAbstractTabPanel*>& AutoHidePanels() const { return m_autoHidePanels; }
    int Margin() const { return m_margin; }

    void UpdateMargins();
    /// Slides the auto-hidden panel of the key out or back; null when there is none or its widget is disabled.
    TAbstractTabPanel* ShowAutoHidePanel(const QByteArray& contentKey, bool show, bool animate);
    TPanelFrame* FindAutoHidePanelFrame(const QByteArray& contentKey) const;
    /// Puts the panel on the edge bar of the side. A state other than -1 is first passed to the content.
    void AddAutoHidePanel(TAbstractTabPanel* panel, int state, int side, bool animate);
    /// Mode 1 also takes the panel's widget out of its frame and deletes the frame.
    bool RemoveFromEdgeTabBar(TEdgeTabBar* bar, TAbstractTabPanel* panel, int mode);
    /// The side the panel left, -1 when no bar held it.
    int RemoveAutoHidePanel(TAbstractTabPanel* panel, int mode);
    TEdgeTabBar* FindEdgeTabBar(const TAbstractTabPanel* panel) const;
    /// Makes a docked panel's tab current and brings its window to the front.
    TAbstractTabPanel* RevealPanel(const QByteArray& contentKey, bool eyeCatcher);
    void AddAcceptedTags(const QSet<QByteArray>& tags, bool alsoControlWindowTags);
    QSet<QByteArray>& AcceptedTags() { return m_acceptedTags; }
    QSet<QByteArray>& ControlWindowTags() { return m_controlWindowTags; }
    const QUuid& Id() const { return m_id; }
    /// File tab groups that carry the old identifier take the new one.
    void SetId(const QUuid& id);
    bool AcceptsDockable(const TAbstractDockable* dockable) const;

    /// Appends to the record's auto-hide entries; the identifier stays as the caller set it.
    void GetLayout(TDockSiteLayout& layout) const;
    /// The flags go to the dock space's restore; the identifier is not applied.
    void SetLayout(const TDockSiteLayout& layout, bool withPlaceholders, bool blockTabSignals);

    /// Called for every widget shown; slides a panel back when something outside it opens.
    static void CheckAutoHideOnShow(QObject* object, bool windowsOnly);
    /// Called for every mouse release; slides a panel back when the release is outside it.
    static void CheckAutoHideOnMouseRelease(QObject* object, const QPoint& localPos);

public slots:
    void _FocusChanged(QWidget* oldWidget, QWidget* newWidget);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SetAllMargins(int margin);
    static TDockSite* WorkspaceSiteOf(QWidget* window);
    void SlideBackUnlessInside(QObject* object);

    QGridLayout* m_layout;
    TDockSpace* m_dockSpace = nullptr;
    QHash<int, TEdgeTabBar*> m_edgeBars;
    QHash<QByteArray, TAbstractTabPanel*> m_autoHidePanels;
    TAbstractTabPanel* m_shownAutoHidePanel = nullptr;
    QSet<QByteArray> m_acceptedTags;
    QSet<QByteArray> m_controlWindowTags;
    QUuid m_id;
    int m_margin = 0;
};
