#pragma once

#include <QByteArray>

class TTaggedInputStream;
class TTaggedOutputStream;
enum class ETaggedEncoding;

/// The metadata that the writer of an audio file is to compute or generate by itself.
struct TMetaDataProcessFlags {
    bool computeLoudness = false;
    bool id3ReplayGain = false;
    bool generateMd5 = false;
    bool insertBwfInIxml = false;
    bool generateCartMarkers = true;
    bool autoCreateUsid = false;
    bool autoCreateUmid = false;

    void Write(TTaggedOutputStream& stream, const char* tag, int index = 0) const;
    /// False when the chunk is missing. Whatever is missing keeps its value.
    bool Read(TTaggedInputStream& stream, const char* tag, int index = 0);

    /// The same as a document of its own, which metadata buffers hold under kRootName. Neither throws: a failure
    /// gives an empty array, or false.
    QByteArray ToByteArray(const char* rootName, ETaggedEncoding encoding) const;
    bool FromByteArray(const QByteArray& bytes, const char* rootName, ETaggedEncoding encoding);
    static constexpr char kRootName[] = "MetaDataProcess";

    bool operator==(const TMetaDataProcessFlags&) const = default;
};
