#pragma once

#include "qtx/style/modern/styled_widgets.h"

#include <QSet>
#include <QTabBar>
#include <QTimer>

class TDockSite;
class TPanelFrame;

/// One edge of a dock site: a tab for each panel auto-hidden on that side. Resting on a tab for half a second slides
/// its panel out, a click toggles it, and dragging a tab docks the panel elsewhere. Tabs carry content keys; the
/// panels are asked of the dock site. Lives and dies with its dock site. Main thread.
class TEdgeTabBar : public QTabBar, public TEdgeTabBarLook {
    Q_OBJECT

public:
    /// Sides: 0 left, 1 right, 2 top, 3 bottom.
    TEdgeTabBar(QWidget* parent, TDockSite* dockSite, int side);

    int Side() const { return m_side; }
    TPanelFrame* PanelFrameAt(int index) const;
    int IndexOfKey(const QByteArray& key) const;
    int IndexOfFrame(const TPanelFrame* frame) const;
    /// The tabs whose panel is visible, by their top (vertical bars) or left coordinate; rebuilt at every paint.
    const QSet<int>& OpenTabPositions() const { return m_openTabPositions; }

public slots:
    void _OnTime();
    void _TabClicked(int index);
    void _DragStart(QWidget* widget, const QPoint& position);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QByteArray KeyAt(int index) const;

    TDockSite* m_dockSite;
    int m_side;
    QTimer m_hoverTimer;
    int m_hoveredTab = -1;
    QSet<int> m_openTabPositions;
};
