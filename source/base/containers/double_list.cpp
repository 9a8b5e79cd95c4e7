/*
 * Relinks elements in place and keeps m_first, m_last and m_count in step with the links.
 * Insertion comes down to InsertAfter or, for a whole list, TakeAll; single elements leave through
 * Unlink. Clones are gathered in a local owning list first, so that a throw destroys them and
 * leaves the target's elements as they were. An element has one pair of links and can thus be in
 * one list at a time.
 */
#include "base/containers/double_list.h"

TDoubleList::TDoubleList(const TDoubleList& source, void* cloneContext)
    : TDoubleList(source.m_ownership, source.m_factory)
{
    m_sorted = source.m_sorted;
    m_compareMode = source.m_compareMode;
    InsertClones(source, nullptr, cloneContext);
}

TDoubleList::TDoubleList(TDoubleList&& source) noexcept
    : TCollection(source), m_compareMode(source.m_compareMode), m_first(source.m_first), m_last(source.m_last)
{
    source.Forget();
}

TDoubleList& TDoubleList::operator=(TDoubleList&& source) noexcept
{
    if (&source != this) {
        // Has to come first: whether the old elements are destroyed depends on this list's own
        // ownership, which the next line replaces.
        Clear();
        m_ownership = source.m_ownership;
        m_compareMode = source.m_compareMode;
        TakeAll(source);
    }
    return *this;
}

TDoubleList::~TDoubleList()
{
    Clear();
}

TDoubleList& TDoubleList::Assign(const TDoubleList& source)
{
    if (&source != this) {
        TDoubleList clones;
        // The old elements go only after this has succeeded.
        clones.InsertClones(source, nullptr);
        m_compareMode = source.m_compareMode;
        Clear();
        TakeAll(clones);
    }
    return *this;
}

TListElement* TDoubleList::At(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    TListElement* element = m_first;
    while (index-- > 0)
        element = element->m_nextElement;
    return element;
}

int TDoubleList::IndexOf(const TListElement* element) const
{
    int index = 0;
    for (const TListElement* current = m_first; current; current = current->m_nextElement, ++index) {
        if (current == element)
            return index;
    }
    return -1;
}

TListElement* TDoubleList::FindEqual(const TListElement& key) const
{
    TListElement* element = m_first;
    while (element && !element->obj_isEqual(key, m_compareMode))
        element = element->m_nextElement;
    return element;
}

void TDoubleList::InsertBefore(TListElement* element, TListElement* position)
{
    // The first element has a null previous link, which InsertAfter takes as the head, so no
    // special case is needed.
    InsertAfter(element, position ? position->m_previousElement : m_last);
}

// The element must be in no list, for its old links are overwritten unread. Where a neighbour is
// missing, m_first or m_last is set instead; in an empty list that is both.
void TDoubleList::InsertAfter(TListElement* element, TListElement* position)
{
    TListElement* const next = position ? position->m_nextElement : m_first;
    element->m_previousElement = position;
    element->m_nextElement = next;
    (position ? position->m_nextElement : m_first) = element;
    (next ? next->m_previousElement : m_last) = element;
    ++m_count;
}

void TDoubleList::InsertClones(const TDoubleList& source, TListElement* before, void* cloneContext)
{
    // Cloned aside, because the source may be this list and cloning may throw.
    TDoubleList clones;
    for (const TListElement* element = source.m_first; element; element = element->m_nextElement) {
        // An element that yields no clone is left out.
        if (TListElement* clone = element->obj_createClone(cloneContext))
            clones.Append(clone);
    }
    // Each clone goes in front of the same position, which keeps their order: A and then B before
    // X gives A, B, X.
    while (TListElement* clone = clones.m_first) {
        clones.Unlink(clone);
        InsertBefore(clone, before);
    }
}

void TDoubleList::TakeAll(TDoubleList& other)
{
    // An empty list has no first element to link to, and a list taking from itself would become a
    // ring.
    if (&other == this || other.IsEmpty())
        return;
    other.m_first->m_previousElement = m_last;
    (m_last ? m_last->m_nextElement : m_first) = other.m_first;
    m_last = other.m_last;
    m_count += other.m_count;
    other.Forget();
}

// The element must be in this list; that is not checked. Its links are nulled, so a loop has to
// read the next element before calling this.
void TDoubleList::Unlink(TListElement* element)
{
    TListElement* const previous = element->m_previousElement;
    TListElement* const next = element->m_nextElement;
    (previous ? previous->m_nextElement : m_first) = next;
    (next ? next->m_previousElement : m_last) = previous;
    element->m_previousElement = nullptr;
    element->m_nextElement = nullptr;
    --m_count;
}

void TDoubleList::Remove(TListElement* element)
{
    Unlink(element);
    if (OwnsElements())
        element->obj_destroy();
}

void TDoubleList::Clear()
{
    // Borrowed elements are not touched: they may be gone already.
    if (!OwnsElements())
        Forget();
    // Forget has already emptied a borrowing list, so this runs for an owning one alone.
    while (m_first)
        Remove(m_first);
}

void TDoubleList::Forget()
{
    m_first = nullptr;
    m_last = nullptr;
    m_count = 0;
}

// Compares the positions before unlinking. In A B C D, moving A to C (0 < 2) gives B C A D, and
// moving D to B (3 > 1) gives A D B C. Nothing changes when the element, or a target that is not
// null, is not in the list.
void TDoubleList::Move(TListElement* element, TListElement* target)
{
    const int from = IndexOf(element);
    const int to = IndexOf(target);
    if (element == target || from < 0 || (target && to < 0))
        return;
    Unlink(element);
    if (!target || from < to)
        InsertAfter(element, target);
    else
        InsertBefore(element, target);
}

int TDoubleList::Sort(int trackedIndex)
{
    // Followed by address, which stays the same because sorting only relinks.
    const TListElement* const tracked = At(trackedIndex);
    MergeSort();
    m_sorted = true;
    return tracked ? IndexOf(tracked) : trackedIndex;
}

void TDoubleList::MergeSort()
{
    if (m_count < 2)
        return;

    TDoubleList secondHalf(m_ownership);
    secondHalf.m_compareMode = m_compareMode;
    // Taking from the tail and prepending keeps the order of the second half. Of five elements two
    // stay and three move, so neither half is empty and the recursion ends.
    for (const int kept = m_count / 2; m_count > kept;) {
        TListElement* const element = m_last;
        Unlink(element);
        secondHalf.Prepend(element);
    }
    MergeSort();
    secondHalf.MergeSort();

    for (TListElement* current = m_first; current && !secondHalf.IsEmpty();) {
        TListElement* const candidate = secondHalf.m_first;
        // Only a strictly greater element gives way, which makes the sort stable: merging 3 5 with
        // 3' 4 gives 3 3' 4 5.
        if (current->obj_compare(*candidate, m_compareMode) > 0) {
            secondHalf.Unlink(candidate);
            InsertBefore(candidate, current);
        } else {
            current = current->m_nextElement;
        }
    }
    TakeAll(secondHalf);
}
