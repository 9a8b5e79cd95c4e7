#pragma once

#include "qtx/commands/action_key.h"

#include <QString>
#include <QVariant>

class TTaggedInputStream;
class TTaggedOutputStream;

/// A command that the user made of an existing one and an argument: a shortcut to one preset, layout or tool.
class TCustomActionGerm {
public:
    TCustomActionGerm() = default;
    TCustomActionGerm(const TActionKey& key, int group, int subGroup, const QVariant& argument);

    void Write(TTaggedOutputStream& stream, const char* name, int index) const;
    /// False, and the record unchanged, when the chunk is missing.
    bool Read(TTaggedInputStream& stream, const char* name, int index);
    /// The argument as a name: "%factory%/Standard.dat" reads "Standard".
    QString DisplayName() const;

    TActionKey baseKey;
    TActionKey fullKey; ///< The base key with the argument.
    int group = -1;
    int subGroup = -1;
    int reserved = 0;
    bool factory = false; ///< Lives for this run only.
    QVariant argument;
};
