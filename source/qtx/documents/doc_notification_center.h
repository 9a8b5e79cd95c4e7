#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QVector>

/// What the notification centre of one document kind keeps: the view of that kind that is active now, the one that
/// was current last, and the connections it holds to the current view and its document while that view is current.
/// The second base of each kind's centre, whose first base is QObject. Views are held weakly, so that a closed view
/// reads as null. Main thread.
template <class TDoc, class TView>
class TDocNotificationCenter {
public:
    virtual ~TDocNotificationCenter() { DropConnections(); }

    /// The view, or null for none of this kind, becomes the current view and the last one. False when that is no
    /// change. The connections of the previous view are dropped.
    virtual bool SetActiveView(TView* view)
    {
        if (view) {
            if (m_currentView && m_currentView.data() == view)
                return false;
            DropConnections();
            m_lastView = view;
            m_currentView = view;
            return true;
        }
        if (m_currentView) {
            DropConnections();
            m_currentView = nullptr;
            return true;
        }
        if (m_connections.isEmpty())
            return false;
        DropConnections();
        return true;
    }

    /// The view becomes the last view unless it already is. False when nothing changed.
    virtual bool SetLastView(TView* view)
    {
        if (!view || (m_lastView && m_lastView.data() == view))
            return false;
        m_lastView = view;
        return true;
    }

    TView* CurrentView() const { return m_currentView.data(); }
    TView* LastView() const { return m_lastView.data(); }

protected:
    void DropConnections()
    {
        for (const QMetaObject::Connection& connection : std::as_const(m_connections))
            QObject::disconnect(connection);
        m_connections.clear();
    }

    QVector<QMetaObject::Connection> m_connections;
    QPointer<TView> m_currentView;
    QPointer<TView> m_lastView;
};
