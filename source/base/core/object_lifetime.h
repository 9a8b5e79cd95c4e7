#pragma once

#include <QObject>

#include <functional>
#include <utility>
#include <vector>

/// Disconnects a list or vector of connections and empties it.
template <class TConnections>
void DisconnectAll(TConnections& connections)
{
    for (const QMetaObject::Connection& connection : std::as_const(connections))
        QObject::disconnect(connection);
    connections.clear();
}

/// The deleter of a smart pointer to an object that must be destroyed on its own thread.
struct DeleteLaterDeleter {
    void operator()(QObject* object) const
    {
        if (object)
            object->deleteLater();
    }
};

/// A slot, for a thread's finished signal, that schedules an object's deletion.
struct DeleteLaterSlot {
    void operator()() const { DeleteLaterDeleter()(object); }

    QObject* object = nullptr;
};

/// Owns the objects that static pointer variables point to. At its end it deletes them, the last added first, and
/// sets the variables to null.
class TDestructorOfObjects {
public:
    TDestructorOfObjects() = default;
    ~TDestructorOfObjects();
    Q_DISABLE_COPY_MOVE(TDestructorOfObjects)

    template <class T>
    void addStatic(T*& variable)
    {
        m_destroyers.push_back([&variable] {
            delete variable;
            variable = nullptr;
        });
    }

private:
    std::vector<std::function<void()>> m_destroyers;
};
