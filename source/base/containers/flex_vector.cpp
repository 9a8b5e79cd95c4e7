/*
 * Manages an array of element pointers kept in the raw slots of TSlotSequence, and adds ownership,
 * cloning and ordering. Removal goes through UnlinkAt, and elements are destroyed only if the
 * vector owns them. Copying first fills a temporary vector and then swaps it in through TakeOver,
 * which moving uses directly.
 */
#include "base/containers/flex_vector.h"

#include <algorithm>

TVectorBase::TVectorBase(EOwnership ownership, TElementFactory factory, int growthStep)
    : TSlotSequence(sizeof(TListElement*), growthStep, ownership, factory)
{
}

// Delegating to the default constructor completes the object first, so its destructor still cleans
// up if Assign throws. The compare mode is copied here because Assign leaves it out.
TVectorBase::TVectorBase(const TVectorBase& source, void* cloneContext) : TVectorBase()
{
    m_compareMode = source.m_compareMode;
    Assign(source, cloneContext);
}

TVectorBase::TVectorBase(TVectorBase&& source) noexcept : TVectorBase()
{
    m_compareMode = source.m_compareMode;
    TakeOver(source);
}

TVectorBase& TVectorBase::operator=(const TVectorBase& source)
{
    Assign(source);
    return *this;
}

TVectorBase& TVectorBase::operator=(TVectorBase&& source) noexcept
{
    // Without this test TakeOver would clear the very elements it is meant to keep.
    if (&source != this)
        TakeOver(source);
    return *this;
}

TVectorBase::~TVectorBase()
{
    // The base class only frees the slots, so owned elements must be destroyed here.
    Clear();
}

void TVectorBase::TakeOver(TVectorBase& source) noexcept
{
    // Clearing first means that the swap leaves the source empty.
    Clear();
    SwapSlots(source);
    m_ownership = source.m_ownership;
    m_factory = source.m_factory;
    m_sorted = source.m_sorted;
}

void TVectorBase::Assign(const TVectorBase& source, void* cloneContext)
{
    if (&source == this)
        return;
    // The temporary owns its clones, so if cloning throws, those made so far are destroyed and
    // this vector is unchanged.
    TVectorBase clones(EOwnership::Owning, source.m_factory, source.GrowthStep());
    for (int i = 0; i < source.Count(); ++i) {
        // Null slots and elements that yield no clone are skipped, so the copy can be shorter than
        // the source.
        if (TListElement* clone = source.At(i) ? source.At(i)->obj_createClone(cloneContext) : nullptr)
            clones.Append(clone);
    }
    clones.m_ownership = source.m_ownership;
    clones.m_sorted = source.m_sorted;
    TakeOver(clones);
}

// Compares addresses, not values, and returns the first matching slot.
int TVectorBase::IndexOf(const TListElement* element) const
{
    TListElement** const end = Elements() + Count();
    TListElement** const found = std::find(Elements(), end, element);
    return found == end ? -1 : static_cast<int>(found - Elements());
}

int TVectorBase::InsertSorted(TListElement* element)
{
    const auto sortsBefore = [this](const TListElement* a, const TListElement* b) {
        return a->obj_compare(*b, m_compareMode) < 0;
    };
    // Finds the first element that sorts behind the new one: inserting 4 into 2, 4, 4, 7 gives
    // index 3. The slots must be free of nulls and already ordered under the current compare mode.
    const int index =
        static_cast<int>(std::upper_bound(Elements(), Elements() + Count(), element, sortsBefore) - Elements());
    Insert(element, index);
    return index;
}

TListElement* TVectorBase::UnlinkAt(int index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    TListElement* const element = Elements()[index];
    EraseAt(index);
    return element;
}

void TVectorBase::RemoveAt(int index)
{
    TListElement* const element = UnlinkAt(index);
    if (element && OwnsElements())
        element->obj_destroy();
}

void TVectorBase::Clear()
{
    // Going from the back means that no remaining slots have to be moved.
    while (!IsEmpty())
        RemoveAt(Count() - 1);
}

// Not std::sort: that may leave the array when an element class compares inconsistently.
void TVectorBase::Sort(int first, int last)
{
    TListElement** const elements = Elements();
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    while (first < last) {
        // Refers to the element, not its slot, so it stays valid while the pointers are swapped.
        const TListElement& pivot = *elements[first + (last - first) / 2];
        int up = first;
        int down = last;
        while (up <= down) {
            // The range limits and the pivot test end the scan whatever obj_compare returns.
            while (up < last && elements[up] != &pivot && elements[up]->obj_compare(pivot, m_compareMode) < 0)
                ++up;
            while (down > first && elements[down] != &pivot && elements[down]->obj_compare(pivot, m_compareMode) > 0)
                --down;
            // Both indexes move on after a swap, so the loop always progresses. For 3, 1, 2 the
            // pivot is 1; the swap gives 1, 3, 2 with up at 1 and down at 0.
            if (up <= down)
                std::swap(elements[up++], elements[down--]);
        }
        // Recurses into the left part only; the loop carries on with the right one.
        Sort(first, down);
        first = up;
    }
    // Also set after sorting a part of the slots or none.
    m_sorted = true;
}
