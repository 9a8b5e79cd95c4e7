/*
 * Gives parameter blocks their common behaviour: accessors that do nothing by default, a selection
 * test for each parameter, and helpers that fetch a parameter's data or text as bytes. The
 * selection tests depend on the mode and the changed marks kept in m_reference.
 */
#include "audio_engine/ae_opcodes.h"

#include <cmath>
#include <cstring>

TAbstractOpcodes::TAbstractOpcodes(qint32 parameterCount)
{
    // A negative count is taken as 0, as it becomes the size of the changed marks.
    const qint32 count = qMax(parameterCount, 0);
    m_reference.count = count;
    m_reference.bound = count;
    m_reference.changed.assign(size_t(count), false);
    m_reference.block = this;
}

TAbstractOpcodes::TAbstractOpcodes(const TAbstractOpcodes& other)
{
    m_reference.key = other.m_reference.key;
    m_reference.count = other.m_reference.count;
    m_reference.flags = other.m_reference.flags;
    m_reference.bound = other.m_reference.bound;
    m_reference.changed = other.m_reference.changed;
    // Not copied: a copy starts with all parameters selected, and its block pointer must refer to
    // itself.
    m_reference.mode = SelectAll;
    m_reference.block = this;
}

double TAbstractOpcodes::GetValue(qint32)
{
    return 0.0;
}

void TAbstractOpcodes::SetValue(qint32, double) {}

void TAbstractOpcodes::SetData(qint32, const void*, qint32) {}

void TAbstractOpcodes::GetData(qint32, void*, qint32) {}

qint32 TAbstractOpcodes::GetDataSize(qint32, qint32*, qint32*)
{
    return -1;
}

bool TAbstractOpcodes::IsSelected(qint32 index) const
{
    if (!IsValidIndex(index))
        return false;
    switch (m_reference.mode) {
    case SelectAll: return true;
    case SelectChanged: return m_reference.changed[size_t(index)];
    case SelectActive: return IsParameterActive(index);
    // Any other mode is itself a parameter index: mode 5 selects parameter 5 alone.
    default: return m_reference.mode == index;
    }
}

bool TAbstractOpcodes::IsSelectedForReadBack(qint32 index) const
{
    if (!IsValidIndex(index))
        return false;
    // The changed marks count the other way round here: if only parameter 0 is changed, IsSelected
    // picks 0 and this picks the rest.
    if (m_reference.mode == SelectChanged)
        return !m_reference.changed[size_t(index)];
    return IsSelected(index);
}

void TAbstractOpcodes::SetChanged(qint32 index, bool changed)
{
    if (IsValidIndex(index))
        m_reference.changed[size_t(index)] = changed;
}

QByteArray TAbstractOpcodes::GetOpcodesData(TAbstractOpcodes* block, qint32 index)
{
    if (!block)
        return {};
    qint32 count = 0;
    qint32 size = 0;
    if (block->GetDataSize(index, &count, &size) <= 0 || count <= 0 || size <= 0)
        return {};
    // Four items of 8 bytes give 32 bytes, but GetData is told the number of items.
    QByteArray bytes(count * size, '\0');
    block->GetData(index, bytes.data(), count);
    return bytes;
}

QByteArray TAbstractOpcodes::GetValueText(TAbstractOpcodes* block, qint32 index)
{
    if (!block)
        return {};
    char buffer[150] = {};
    block->GetData(index, buffer, sizeof buffer);
    // Ends the text even if GetData filled the whole buffer, so at most 149 bytes are returned.
    buffer[sizeof buffer - 1] = '\0';
    return QByteArray(buffer, int(std::strlen(buffer)));
}

// Halves move away from zero: 2.5 gives 3 and -2.5 gives -3. NaN has no integer value and gives 0.
qint32 RoundHalfAway(double value)
{
    if (std::isnan(value))
        return 0;
    return qint32(value > 0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5));
}
