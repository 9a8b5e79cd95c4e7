#pragma once

#include <QDateTime>

#include <memory>

class TTaggedInputStream;
class TTaggedOutputStream;

/// The state of a document's window that its memento stores, such as the zoom and the split of its views. Each kind
/// of window derives its own. Main thread.
class TAbstractViewMemento {
public:
    virtual ~TAbstractViewMemento() = default;
    /// Writes one chunk named `tag`.
    virtual void Write(TTaggedOutputStream& stream, const char* tag) const = 0;
    /// False, with the memento unchanged, when the chunk is missing; a missing value keeps its current one.
    virtual bool Read(TTaggedInputStream& stream, const char* tag) = 0;
};

/// The state of a document's window with the time it was written. Factories make them, the document manager reads
/// them from a document's companion file; kinds derive their own. Shared through std::shared_ptr. Main thread.
class TDocMemento {
public:
    /// Stamped with the current date and time.
    TDocMemento();
    virtual ~TDocMemento();

    /// Sets the time to now and writes the node `tag` with the view memento as "win" under "dat" and the time as
    /// "mdt".
    virtual void WriteTo(TTaggedOutputStream& stream, const char* tag);
    /// False when the node `tag` is missing.
    virtual bool ReadFrom(TTaggedInputStream& stream, const char* tag);

    const QDateTime& GetTime() const { return m_time; }
    void SetTime(const QDateTime& time) { m_time = time; }
    TAbstractViewMemento* GetViewMemento() const { return m_viewMemento.get(); }
    void SetViewMemento(std::unique_ptr<TAbstractViewMemento> memento) { m_viewMemento = std::move(memento); }

private:
    QDateTime m_time;
    std::unique_ptr<TAbstractViewMemento> m_viewMemento;
};
