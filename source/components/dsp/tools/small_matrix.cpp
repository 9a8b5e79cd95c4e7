/*
 * Manages the memory of a matrix stored line after line, and rearranges it when its lines change
 * in number or length. Only a matrix with a workspace can be rearranged.
 */
#include "components/dsp/tools/small_matrix.h"

#include "components/dsp/vector/vector_math.h"

namespace Quillmark::DSP::Data {

template <typename T>
bool DenseMatrix<T>::create()
{
    created = true;
    // Widened first, since 65536 by 65536 would wrap to 0 in 32 bits.
    const size_t capacity = size_t(maxColumns) * maxRows;
    return !data.allocate(capacity) || (!dataOnly && !m_workspace.allocate(capacity));
}

template <typename T>
bool DenseMatrix<T>::destroy()
{
    data.release();
    m_workspace.release();
    return BaseDynamicTool::destroy();
}

template <typename T>
void DenseMatrix<T>::reset()
{
    // The shape may have grown since create(), so the allocated size is the limit.
    Vector::zero(data.data(), std::min(elementCount(), data.size()));
}

template <typename T>
void DenseMatrix<T>::setShape(uint32_t columnCount, uint32_t rowCount)
{
    columns = maxColumns = columnCount;
    rows = maxRows = rowCount;
}

template <typename T>
void DenseMatrix<T>::changeLines(uint32_t oldCount, uint32_t oldLength, uint32_t newCount, uint32_t newLength)
{
    const size_t elements = size_t(newCount) * newLength;
    // In these cases the data stays as it was, and the caller is not told.
    if (dataOnly || elements > m_workspace.size() || (oldCount == newCount && oldLength == newLength))
        return;

    Vector::zero(m_workspace.data(), elements);
    const uint32_t kept = std::min(oldLength, newLength);
    // Two lines of three, 1 2 3 and 4 5 6, become three lines of two: 1 2, 4 5 and 0 0.
    for (size_t line = 0; line < std::min(oldCount, newCount); ++line)
        Vector::copy(data.data() + line * oldLength, m_workspace.data() + line * newLength, kept);
    Vector::copy(m_workspace.data(), data.data(), elements);
}

template class DenseMatrix<float>;
template class DenseMatrix<double>;

} // namespace Quillmark::DSP::Data
