/*
 * Keeps reusable paint buffers per thread; appended labels overwrite old elements before the list
 * grows.
 */
#include "qtx/tool/painting/paint_cache.h"

void TPaintLabelList::Append(QPoint position, const QString& text)
{
    if (m_count == m_labels.size())
        m_labels.emplace_back();
    m_labels[m_count++] = {position, text};
}

TThreadPaintCache& GetThreadPaintCache()
{
    thread_local TThreadPaintCache cache;
    return cache;
}
