#pragma once

#include "components/dsp/tools/base_dynamic_tool.h"
#include "components/dsp/vector/aligned_buffer.h"

#include <cstdint>

namespace Quillmark::DSP::Data {

/// What the two storage orders of a dense matrix share. Set the counts and dataOnly before create(), which fails for
/// an empty capacity. Exists for float and double.
template <typename T>
class DenseMatrix : public Tool::BaseDynamicTool {
public:
    bool create() override;
    bool destroy() override;
    /// Zeroes the elements in use.
    void reset() override;

    /// Sets the current counts and the capacity at once.
    void setShape(uint32_t columnCount, uint32_t rowCount);
    size_t elementCount() const { return size_t(columns) * rows; }

    uint32_t columns = 0;
    uint32_t rows = 0;
    uint32_t maxColumns = 0;
    uint32_t maxRows = 0;
    /// Saves the workspace, at the price that resize() changes the counts only and moves no element.
    bool dataOnly = false;
    AlignedBuffer<T> data;

protected:
    /// Keeps the elements that both shapes have and zeroes the others. A line is a run of contiguous elements.
    void changeLines(uint32_t oldCount, uint32_t oldLength, uint32_t newCount, uint32_t newLength);

private:
    AlignedBuffer<T> m_workspace;
};

extern template class DenseMatrix<float>;
extern template class DenseMatrix<double>;

/// Stored column by column. In the spectral tools a column is an analysis frame and a row a frequency bin.
class SmallColumnMatrix : public DenseMatrix<float> {
public:
    /// The new number of elements must not exceed maxColumns * maxRows.
    void resize(uint32_t newColumns, uint32_t newRows)
    {
        changeLines(columns, rows, newColumns, newRows);
        columns = newColumns;
        rows = newRows;
    }

    float* column(size_t index) { return data.data() + index * rows; }
    const float* column(size_t index) const { return data.data() + index * rows; }
    float& at(size_t columnIndex, size_t rowIndex) { return column(columnIndex)[rowIndex]; }
    float at(size_t columnIndex, size_t rowIndex) const { return column(columnIndex)[rowIndex]; }
};

/// Stored row by row.
template <typename T>
class SmallMatrix : public DenseMatrix<T> {
public:
    /// The new number of elements must not exceed maxColumns * maxRows.
    void resize(uint32_t newColumns, uint32_t newRows)
    {
        this->changeLines(this->rows, this->columns, newRows, newColumns);
        this->columns = newColumns;
        this->rows = newRows;
    }

    T* row(size_t index) { return this->data.data() + index * this->columns; }
    const T* row(size_t index) const { return this->data.data() + index * this->columns; }
    T& at(size_t columnIndex, size_t rowIndex) { return row(rowIndex)[columnIndex]; }
    T at(size_t columnIndex, size_t rowIndex) const { return row(rowIndex)[columnIndex]; }
};

} // namespace Quillmark::DSP::Data
