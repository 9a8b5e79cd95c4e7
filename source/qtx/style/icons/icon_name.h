#pragma once

#include <QString>

/// An icon key such as "locked 12": a name and a size in pixels.
struct TIconName {
    QString name;
    int size = 0; ///< 0 when the key carries none.

    /// Splits `name`, which holds a whole key, at its last blank.
    void Parse();
    static TIconName FromKey(const QString& key);
};

/// The first of 16, 24, 32 and 48 that occurs in the name, else -1.
int GuessIconSize(const QString& name);
