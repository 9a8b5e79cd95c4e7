#pragma once

#include "qtx/commands/action_key.h"

#include <QString>
#include <QVariant>

class QObject;

// The textual forms of a command key. "ActApplyMultiLayout:<base64>" carries an argument, a QVariant as QDataStream
// writes it; "ActApplyTransportPreset>0" is a variant with a descriptor of its own; "m_ActExitApp" names a widget.

inline constexpr char kActionArgumentSeparator = ':';
inline constexpr char kActionVariantSeparator = '>';

TActionKey MakeActionKeyWithArgument(const TActionKey& key, const QVariant& value);
/// Invalid for a key without argument, or one whose argument cannot be decoded.
QVariant ActionKeyArgument(const TActionKey& key);
QString ActionKeyArgumentText(const TActionKey& key);
/// The key without its argument part.
TActionKey ActionKeyWithoutArgument(const TActionKey& key);
/// The key without its variant suffix.
TActionKey ActionKeyWithoutVariant(const TActionKey& key);
bool HasActionKeyArgument(const TActionKey& key);

/// The name with n appended when n is above 0.
TActionKey MakeNumberedActionKey(const char* name, int n);

/// The key of an object named "m_Act...", else empty.
TActionKey ActionKeyFromObjectName(const QObject* object);
QString ActionKeyTextFromObjectName(const QObject* object);
