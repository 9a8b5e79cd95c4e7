#pragma once

#include "base/strings/tstring.h"

// Checks of the addresses that users type. The whole text must be the address, and null is none. Any thread.

/// An http, https or ftp link.
bool IsUrl(const char* text, bool allowWithoutScheme);
bool IsHttpUrl(const char* text);
bool IsEmailAddress(const char* text);

/// Trims the text and puts "http://" in front of a link that has no scheme.
TAString NormalizeUrl(const TAString& text);
QString NormalizeUrl(const QString& text);
