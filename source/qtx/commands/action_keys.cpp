/*
 * Builds command keys and takes them apart. An argument is streamed as a QVariant, encoded as
 * base64 and put after a colon; reading undoes these steps and gives an invalid value if one
 * fails. The base64 alphabet has neither colon nor angle bracket, so encoded data cannot be
 * mistaken for a separator.
 */
#include "qtx/commands/action_keys.h"

#include <QDataStream>
#include <QIODevice>
#include <QObject>

TActionKey MakeActionKeyWithArgument(const TActionKey& key, const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::ReadWrite);
    stream << value;
    const QByteArray text = bytes.toBase64();
    TActionKey result = key;
    result += ":";
    result += TActionKey(text.constData(), text.size());
    return result;
}

QVariant ActionKeyArgument(const TActionKey& key)
{
    const int colon = key.FindChar(kActionArgumentSeparator);
    if (colon < 0)
        return {};
    // Takes what follows the colon: with the colon at 4 in a key of 9 characters, 9 - 4 - 1 = 4
    // remain.
    const QByteArray text(key.c_str() + colon + 1, key.GetLength() - colon - 1);
    // Strict decoding rejects foreign characters, which the default mode would skip.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    QByteArray bytes = *decoded;
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    QVariant value;
    stream >> value;
    if (stream.status() != QDataStream::Ok)
        return {};
    return value;
}

QString ActionKeyArgumentText(const TActionKey& key)
{
    const QVariant value = ActionKeyArgument(key);
    return value.isValid() ? value.toString() : QString();
}

TActionKey ActionKeyWithoutArgument(const TActionKey& key)
{
    const int colon = key.FindChar(kActionArgumentSeparator);
    return colon < 0 ? key : TActionKey(key.c_str(), colon);
}

TActionKey ActionKeyWithoutVariant(const TActionKey& key)
{
    const int mark = key.FindChar(kActionVariantSeparator);
    return mark < 0 ? key : TActionKey(key.c_str(), mark);
}

bool HasActionKeyArgument(const TActionKey& key)
{
    return key.FindChar(kActionArgumentSeparator) >= 0;
}

TActionKey MakeNumberedActionKey(const char* name, int n)
{
    TActionKey key(name);
    if (n > 0)
        key += TActionKey(n);
    return key;
}

TActionKey ActionKeyFromObjectName(const QObject* object)
{
    if (!object)
        return {};
    const QByteArray name = object->objectName().toUtf8();
    if (!name.startsWith("m_Act"))
        return {};
    // Drops only "m_", so "m_ActExitApp" becomes "ActExitApp".
    return TActionKey(name.constData() + 2, name.size() - 2);
}

QString ActionKeyTextFromObjectName(const QObject* object)
{
    return ActionKeyFromObjectName(object).ToQString();
}
