#pragma once

#include "base/undo/abstract_version_control.h"

#include <QPointer>

/// Counts as one open mutation scope of a document for as long as it lives: the document's observers hear of its
/// changes once, when the last scope closes. A document destroyed meanwhile is skipped. `TDoc` is a QObject with
/// `TAbstractVersionControl& GetMutationControl()`. Main thread.
template <class TDoc>
class [[nodiscard]] TScopedMutationTracker {
public:
    explicit TScopedMutationTracker(TDoc& document, bool notify = true) : m_notify(notify) { Attach(&document); }
    ~TScopedMutationTracker() { Detach(); }
    TScopedMutationTracker(const TScopedMutationTracker&) = delete;
    TScopedMutationTracker& operator=(const TScopedMutationTracker&) = delete;

    /// Moves the scope to another document, or to none.
    void Reset(TDoc* document)
    {
        Detach();
        Attach(document);
    }
    TDoc* GetDocument() const { return m_document; }

private:
    void Attach(TDoc* document)
    {
        m_weak = document;
        m_document = document;
        if (document && document->GetMutationControl().mutations++ == 0)
            document->GetMutationControl().OnBeginMutation();
    }
    void Detach()
    {
        TDoc* const document = m_weak.data();
        m_weak.clear();
        m_document = nullptr;
        if (!document)
            return;
        TAbstractVersionControl& control = document->GetMutationControl();
        if (--control.mutations == 0 && m_notify)
            control.OnEndMutation(document);
    }

    QPointer<TDoc> m_weak;
    TDoc* m_document = nullptr;
    bool m_notify = true;
};
