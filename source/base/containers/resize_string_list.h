#pragma once

#include <QStringList>

/// Drops entries from the end, or appends empty ones, until the list has `count`.
inline void ResizeStringList(QStringList& list, int count)
{
    while (!list.isEmpty() && list.size() > count)
        list.removeLast();
    while (list.size() < count)
        list.append(QString());
}
