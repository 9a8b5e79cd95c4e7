#pragma once

#include <cstdint>
#include <memory>

class IAudioFile;

/// The id that the clone of a segment gets.
enum class ECloneId { None = 0, New = 1, Same = 2 };

/// A run of frames in one channel of a document. It belongs to one segment list.
class TAbstractAudioFileSegment {
public:
    virtual ~TAbstractAudioFileSegment() = default;

    /// The channel of the file that the frames come from.
    virtual int GetChannel() const { return 0; }
    /// Whether the other segment continues this one without a seam.
    virtual bool CanAppend(const TAbstractAudioFileSegment& other) const;
    /// Any thread.
    virtual std::unique_ptr<TAbstractAudioFileSegment> Clone(ECloneId cloneId) const = 0;

    /// The list position after the last frame.
    int64_t End() const { return start + length; }

    /// Null for silence.
    std::shared_ptr<IAudioFile> file;
    /// The first frame's position in the file, and in the list.
    int64_t offset = 0;
    int64_t start = 0;
    int64_t length = 0;
    /// 0 for none.
    uint64_t id = 0;
    /// The neighbours in the owning list; null in a segment of no list.
    TAbstractAudioFileSegment* next = nullptr;
    TAbstractAudioFileSegment* previous = nullptr;

protected:
    /// Draws a new id.
    TAbstractAudioFileSegment(std::shared_ptr<IAudioFile> source, int64_t sourceOffset, int64_t frames);
    TAbstractAudioFileSegment(const TAbstractAudioFileSegment&) = default;
};

class TSilenceSegment final : public TAbstractAudioFileSegment {
public:
    explicit TSilenceSegment(int64_t frames);

    std::unique_ptr<TAbstractAudioFileSegment> Clone(ECloneId cloneId) const override;
};

/// Frames of one channel of an audio file, which the segment keeps alive.
class TAudioFileSegment final : public TAbstractAudioFileSegment {
public:
    TAudioFileSegment(std::shared_ptr<IAudioFile> source, int sourceChannel, int64_t sourceOffset, int64_t frames);

    int GetChannel() const override { return channel; }
    bool CanAppend(const TAbstractAudioFileSegment& other) const override;
    std::unique_ptr<TAbstractAudioFileSegment> Clone(ECloneId cloneId) const override;

    int channel = 0;
};
