/*
 * Keeps the tags of each thread in that thread's own record: scopes on a stack, holders in a map
 * by id. Since every call looks only in the calling thread's record, a scope or holder must be
 * released on the thread that opened it.
 */
#include "base/threads/call_stack_tag_scope.h"

#include "base/threads/call_stack_tags.h"

TCallStackTagScope::TCallStackTagScope(qint64 tagId) : m_tagId(tagId)
{
    if (m_tagId == 0)
        return;
    TCallStackTags::ForCurrentThread().tagStack.append(this);
    m_open = true;
}

void TCallStackTagScope::Release()
{
    // Lets the destructor run after an early Release, and covers inert scopes, which were never
    // opened.
    if (!std::exchange(m_open, false))
        return;
    // Normally the top entry, but a scope that is released early may lie below others.
    auto& stack = TCallStackTags::ForCurrentThread().tagStack;
    if (const int index = stack.lastIndexOf(this); index >= 0)
        stack.remove(index);
}

TCallStackTagScope* FindCallStackTag(qint64 tagId)
{
    const auto& stack = TCallStackTags::ForCurrentThread().tagStack;
    // Searched from the top, so that the innermost of several scopes with the same id is found.
    const auto found =
        std::find_if(stack.rbegin(), stack.rend(), [&](const auto* scope) { return scope->TagId() == tagId; });
    return found == stack.rend() ? nullptr : *found;
}

TThreadLocalTagHolder::~TThreadLocalTagHolder()
{
    while (m_count > 0)
        Release();
}

void TThreadLocalTagHolder::Acquire()
{
    if (m_tagId == 0)
        return;
    TCallStackTags::ForCurrentThread().threadLocalTags[m_tagId] = this;
    ++m_count;
}

void TThreadLocalTagHolder::Release()
{
    // A Release without an Acquire is ignored.
    if (m_count > 0 && --m_count == 0)
        TCallStackTags::ForCurrentThread().threadLocalTags.erase(m_tagId);
}

bool IsThreadLocalTagActive(qint64 tagId)
{
    return TCallStackTags::ForCurrentThread().threadLocalTags.contains(tagId);
}
