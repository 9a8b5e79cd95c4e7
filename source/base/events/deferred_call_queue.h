#pragma once

#include <QByteArray>

#include <functional>
#include <map>
#include <string>
#include <utility>

/// Collects the refreshes that observers ask for while an edit of a document is open, and runs each once when the
/// outermost edit ends. Main thread.
class TDeferredCallQueue {
public:
    void BeginBatch() { ++m_depth; }

    /// Ending the outermost batch runs the calls, ordered by key and then by name.
    void EndBatch();
    bool IsBatching() const { return m_depth > 0; }

    /// `key` stands for the posting site (one NextUniqueId each), `name` for the document. The first call posted for
    /// a key and name wins. Outside a batch the call runs at once.
    void Post(qint64 key, const QByteArray& name, std::function<void()> call);

private:
    int m_depth = 0;
    std::map<std::pair<qint64, std::string>, std::function<void()>> m_calls;
};
