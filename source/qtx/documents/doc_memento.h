#pragma once

#include <QDateTime>

#include <memory>

class TTaggedInputStream;
class TTaggedOutputStream;

/// The part of a window's state that a memento stores.
class TDocSubMemento {
public:
    virtual ~TDocSubMemento() = default;
    /// Writes the state under the tag "win".
    virtual void WriteTo(TTaggedOutputStream& stream) const = 0;
    virtual bool ReadFrom(TTaggedInputStream& stream) = 0;
};

/// The state of a document's window with the time it was written. Factories make them, the document manager reads
/// them from a document's companion file; kinds derive their own. Shared through std::shared_ptr. Main thread.
class TDocMemento {
public:
    /// Stamped with the current date and time.
    TDocMemento();
    virtual ~TDocMemento();

    /// Sets the time to now and writes the node `tag` with the sub-memento under "dat" and the time as "mdt".
    virtual void WriteTo(TTaggedOutputStream& stream, const char* tag);
    /// False when the node `tag` is missing.
    virtual bool ReadFrom(TTaggedInputStream& stream, const char* tag);

    const QDateTime& GetTime() const { return m_time; }
    void SetTime(const QDateTime& time) { m_time = time; }
    TDocSubMemento* GetSubMemento() const { return m_subMemento.get(); }
    void SetSubMemento(std::unique_ptr<TDocSubMemento> subMemento) { m_subMemento = std::move(subMemento); }

private:
    QDateTime m_time;
    std::unique_ptr<TDocSubMemento> m_subMemento;
};
