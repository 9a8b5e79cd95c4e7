/*
 * Stores and restores a colour in one of two forms; asComponents must match between writing and
 * reading.
 */
#include "qtx/style/theme/color_streaming.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <QColor>

void WriteColor(const QColor& colour, TTaggedOutputStream& stream, bool asComponents, const char* tag, int index)
{
    if (!asComponents) {
        // The sign bit carries alpha: opaque red, 0xFFFF0000, is stored as -65536 and cast back on
        // reading.
        stream.WriteInt32(int32_t(colour.rgba()), tag, index);
        return;
    }
    const auto chunk = stream.Chunk(tag, index);
    stream.WriteInt32(colour.red(), "R");
    stream.WriteInt32(colour.green(), "G");
    stream.WriteInt32(colour.blue(), "B");
    stream.WriteInt32(colour.alpha(), "A");
}

void ReadColor(QColor& colour, TTaggedInputStream& stream, bool asComponents, const char* tag, int index)
{
    if (!asComponents) {
        colour.setRgba(QRgb(stream.ReadInt32(int32_t(colour.rgba()), tag, index)));
    } else if (const auto chunk = stream.Chunk(tag, index)) {
        // A missing component keeps its current value, and 300 is clamped to 255.
        const auto read = [&](int current, const char* name) {
            return std::clamp(stream.ReadInt32(current, name), 0, 255);
        };
        // Braces fix the evaluation order, so R is read first and A last.
        colour = QColor{read(colour.red(), "R"), read(colour.green(), "G"), read(colour.blue(), "B"),
                        read(colour.alpha(), "A")};
    }
}
