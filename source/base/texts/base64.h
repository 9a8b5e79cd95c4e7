#pragma once

#include "base/strings/tstring.h"

// Base64 after RFC 4648, with padding and without line breaks. Any thread.

/// Writes 4 characters for every 3 bytes begun, and no terminator. Returns their number.
int Base64EncodeTo(const unsigned char* data, unsigned count, char* out);
TAString Base64Encode(const void* data, unsigned count);

/// Skips foreign characters, goes on after padding and ignores an incomplete last group.
/// `out` needs room for 3 bytes per 4 characters of the terminated text. Returns the number of bytes.
int Base64Decode(const char* text, unsigned char* out);
QByteArray Base64Decode(const char* text);
