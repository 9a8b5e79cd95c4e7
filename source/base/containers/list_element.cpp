/*
 * Supplies the fallbacks for element operations that a class does not override. Most log the call
 * and return a value that means failure, while equality is derived from obj_compare, and the type
 * id and persistence defaults are silent.
 */
#include "base/containers/list_element.h"

#include "base/logging/log.h"

int TListElement::obj_compare(const TListElement&, TCompareMode) const
{
    // With -1 an element never counts as equal, not even to itself.
    LOG_NO_GO_ZONE_ONCE();
    return -1;
}

bool TListElement::obj_isEqual(const TListElement& other, TCompareMode mode) const
{
    return obj_compare(other, mode) == 0;
}

int TListElement::obj_getHashedValue() const
{
    LOG_NO_GO_ZONE_ONCE();
    return 0;
}

TListElement* TListElement::obj_createClone(void*) const
{
    LOG_NO_GO_ZONE_ONCE();
    return nullptr;
}

TListElement* TListElement::obj_createDefault(void*, int& status) const
{
    LOG_NO_GO_ZONE_ONCE();
    status = 0;
    return nullptr;
}

bool TListElement::obj_setDefaultValues()
{
    LOG_NO_GO_ZONE_ONCE();
    return false;
}

bool TListElement::obj_getTypeId(int&, char*) const
{
    // Nothing is logged, because containers of a single class need no stored identity.
    return false;
}

bool TListElement::obj_isPersistent(void*) const
{
    return true;
}

void TListElement::obj_writeState(TTaggedOutputStream&, void*, const char*, int) const
{
    LOG_NO_GO_ZONE_ONCE();
}

bool TListElement::obj_restoreState(TTaggedInputStream&, void*, const char*, int)
{
    LOG_NO_GO_ZONE_ONCE();
    // Makes the reading container stop at this element.
    return false;
}
