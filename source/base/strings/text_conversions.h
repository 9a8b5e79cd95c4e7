#pragma once

#include "base/strings/tstring.h"

class QVariant;

// Unlike the constructors of TString, these four have no byte-wise fall-back: they stop at an ill-formed sequence.
TAString Utf16ToUtf8(TWTextArg text);
void Utf16ToUtf8Into(TWTextArg text, TAString& target);
TWString Utf8ToUtf16(TATextArg text);
void Utf8ToUtf16Into(TATextArg text, TWString& target);

void Utf8ToQString(TATextArg text, QString& target);
/// Up to the first zero character.
TAString QStringToUtf8(const QString& text);
/// From the 8-bit encoding of the locale.
TAString LocalToUtf8(TATextArg text);

/// Latin-1 when the text fits it, otherwise UTF-8 behind a byte-order mark.
QByteArray Utf8ToLatin1OrBom(const QByteArray& utf8);

/// The QDataStream form of a variant as Base64 text, and back. A text that holds none gives an invalid variant.
TAString VariantToBase64(const QVariant& value);
QVariant VariantFromBase64(const TAString& text);
