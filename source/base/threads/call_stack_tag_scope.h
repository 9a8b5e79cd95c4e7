#pragma once

#include "base/threads/tag_types.h"

/// Marks the calling thread as being in a situation for as long as the scope lives, so that code deep below can ask
/// for it. A tag that carries data has a class derived from the scope, to which the finder casts.
class TCallStackTagScope {
public:
    /// The id comes from TTypeId::Of. With 0 the scope is inert, which serves for a conditional tag.
    explicit TCallStackTagScope(qint64 tagId);
    ~TCallStackTagScope() { Release(); }
    Q_DISABLE_COPY_MOVE(TCallStackTagScope)

    qint64 TagId() const { return m_tagId; }

    /// A mark that code below can leave for the owner. On kCancelledOperation_tag it means that the user cancelled.
    bool IsFlagSet() const { return m_flag; }
    void SetFlag(bool flag = true) { m_flag = flag; }

    /// Ends the situation early.
    void Release();

private:
    qint64 m_tagId;
    bool m_open = false;
    bool m_flag = false;
};

/// The usual way to open a tag: `const TScopedTag<kCancelledOperation_tag> cancelled;`
template <class TTag>
class TScopedTag : public TCallStackTagScope {
public:
    explicit TScopedTag(bool open = true) : TCallStackTagScope(open ? TTypeId::Of<TTag>() : 0) {}
};

/// The calling thread's innermost open scope of a tag, or null.
TCallStackTagScope* FindCallStackTag(qint64 tagId);

template <class TTag>
bool IsCallStackTagActive()
{
    return FindCallStackTag(TTypeId::Of<TTag>()) != nullptr;
}

/// Keeps a tag active on one thread from the first Acquire to the matching Release, or to the holder's end.
class TThreadLocalTagHolder {
public:
    explicit TThreadLocalTagHolder(qint64 tagId) : m_tagId(tagId) {}
    ~TThreadLocalTagHolder();
    Q_DISABLE_COPY_MOVE(TThreadLocalTagHolder)

    void Acquire();
    void Release();

private:
    qint64 m_tagId;
    int m_count = 0;
};

bool IsThreadLocalTagActive(qint64 tagId);
