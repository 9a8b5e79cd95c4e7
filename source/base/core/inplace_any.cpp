/*
 * Copies, moves and destroys the held value through the function table of its type; a null table
 * means empty, and then nothing is called.
 */
#include "base/core/inplace_any.h"

TInplaceAny::TInplaceAny(const TInplaceAny& other)
{
    if (other.m_operations)
        other.m_operations->copy(other.m_storage, m_storage);
    m_operations = other.m_operations;
}

TInplaceAny::TInplaceAny(TInplaceAny&& other) noexcept
{
    TakeFrom(other);
}

TInplaceAny& TInplaceAny::operator=(TInplaceAny other) noexcept
{
    Reset();
    TakeFrom(other);
    return *this;
}

void TInplaceAny::Reset() noexcept
{
    if (const TOperations* operations = std::exchange(m_operations, nullptr))
        operations->destroy(m_storage);
}

void TInplaceAny::TakeFrom(TInplaceAny& other) noexcept
{
    if (!other.m_operations)
        return;
    other.m_operations->move(other.m_storage, m_storage);
    m_operations = other.m_operations;
    // The moved-from value still exists; this destroys it and leaves the source empty.
    other.Reset();
}
