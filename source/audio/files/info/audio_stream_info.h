#pragma once

#include <QString>

#include <atomic>
#include <cstdint>

class TTaggedInputStream;
class TTaggedOutputStream;

/// What the program shows about an audio file without opening a document for it. Shared copy-on-write: handles to
/// one body may be copied and dropped on any thread, and a writer detaches first.
struct TAudioStreamInfoBody {
    std::atomic<int32_t> references = 1;
    QString title;    ///< The file's name.
    int64_t time = 0; ///< Last modified, in milliseconds since 1970 UTC.
    QString type;
    int32_t channels = 0;
    int32_t sampleRate = 0; ///< 0: not an audio file, or not read yet.
    int64_t frames = 0;
    int32_t bitRate = 0;  ///< kbit/s.
    int32_t bitDepth = 0; ///< Negative for floating point.
    bool variableBitRate = false;
    bool unknown = false; ///< Examined, and not readable as audio.

    bool IsFilledIn() const { return sampleRate != 0 || unknown; }
};

/// A counted handle to a body, or none.
class TAudioStreamInfo {
public:
    TAudioStreamInfo() = default;
    TAudioStreamInfo(const TAudioStreamInfo& other);
    TAudioStreamInfo& operator=(const TAudioStreamInfo& other);
    ~TAudioStreamInfo();

    const TAudioStreamInfoBody* Get() const { return m_body; }
    /// The body for writing: a private copy when it was shared, a new one when there was none.
    TAudioStreamInfoBody& Edit();

    static void Release(TAudioStreamInfoBody*& body);
    static void Assign(TAudioStreamInfo& target, const TAudioStreamInfo& source);
    /// A private copy of a shared body, which loses a reference; none for a private one.
    static TAudioStreamInfoBody* Detach(TAudioStreamInfoBody* body);

    void Write(TTaggedOutputStream& stream, const char* tag, int index = 0) const;
    /// False, with nothing changed, when the chunk is missing.
    bool Read(TTaggedInputStream& stream, const char* tag, int index = 0);
    /// A sample rate and an extension among the audio file extensions.
    bool IsKnownAudioFile() const;

private:
    TAudioStreamInfoBody* m_body = nullptr;
};
