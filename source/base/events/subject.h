#pragma once

#include <functional>
#include <memory>
#include <utility>

struct TSubjectEntries;

/// One observer's place in a subject. Owned by the subject.
class TConnectionBase {
public:
    virtual ~TConnectionBase();

private:
    friend class TSubjectBase;
    friend class TLatentSubjectConnection;
    friend struct TSubjectEntries;

    TSubjectEntries* m_entries = nullptr; // null once disconnected
    size_t m_index = 0;
};

/// The observer's handle on a connection, which ends when the handle is destroyed or assigned to.
/// It may outlive the subject, and then reads as disconnected.
class [[nodiscard]] TLatentSubjectConnection {
public:
    TLatentSubjectConnection() = default;
    TLatentSubjectConnection(TLatentSubjectConnection&&) noexcept = default;
    TLatentSubjectConnection& operator=(TLatentSubjectConnection&& other) noexcept;
    ~TLatentSubjectConnection();

    bool IsConnected() const;
    void ReleaseConnection();

    /// Gives up the handle and leaves the observer connected for as long as the subject lives.
    void Detach() { m_connection.reset(); }

private:
    friend class TSubjectBase;

    std::weak_ptr<TConnectionBase> m_connection;
};

/// What the subjects of all signatures share.
class TSubjectBase {
public:
    /// Disconnects every observer.
    void Clear();
    bool HasObservers() const;

protected:
    TSubjectBase() = default;
    TSubjectBase(TSubjectBase&&) noexcept = default;
    TSubjectBase& operator=(TSubjectBase&& other) noexcept;
    ~TSubjectBase();

    TLatentSubjectConnection Connect(std::shared_ptr<TConnectionBase> connection);
    void ForEachConnection(void (*visit)(TConnectionBase& connection, void* context), void* context) const;

private:
    std::shared_ptr<TSubjectEntries> m_entries;
};

template <class Signature>
class TSubject;

/// A typed list of observers, called synchronously in connection order. Main thread.
/// While it is being called an observer may notify, connect, disconnect or destroy the subject; a connection made
/// then waits for the next notification.
template <class... Arguments>
class TSubject<void(Arguments...)> : public TSubjectBase {
public:
    TSubject() = default;

    TLatentSubjectConnection observeWith(std::function<void(Arguments...)> observer)
    {
        auto connection = std::make_shared<TConnection>();
        connection->observer = std::move(observer);
        return Connect(std::move(connection));
    }

    template <class Object, class Method>
    TLatentSubjectConnection observeWith(Object* object, Method method)
    {
        return observeWith([object, method](Arguments... arguments) { (object->*method)(arguments...); });
    }

    void Notify(Arguments... arguments) const
    {
        auto call = [&](TConnectionBase& connection) { static_cast<TConnection&>(connection).observer(arguments...); };
        using TCall = decltype(call);
        ForEachConnection([](TConnectionBase& connection, void* erased) { (*static_cast<TCall*>(erased))(connection); },
                          &call);
    }

private:
    struct TConnection : TConnectionBase {
        std::function<void(Arguments...)> observer;
    };
};
