#pragma once

class QColor;
class TTaggedInputStream;
class TTaggedOutputStream;

/// Stores a colour as one ARGB number, or as a chunk with its four components.
void WriteColor(const QColor& colour, TTaggedOutputStream& stream, bool asComponents, const char* tag, int index = 0);
/// Whatever is missing keeps its value.
void ReadColor(QColor& colour, TTaggedInputStream& stream, bool asComponents, const char* tag, int index = 0);
