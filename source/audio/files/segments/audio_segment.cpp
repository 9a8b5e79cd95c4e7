/*
 * Describes stretches of audio as a range of frames in a shared file, or as silence, which has no
 * file. CanAppend tells whether one segment continues another, and Clone copies a segment through
 * CloneOf, sharing the file.
 */
#include "audio/files/segments/audio_segment.h"

#include "base/core/type_id.h"

namespace {

template <class Segment>
std::unique_ptr<Segment> CloneOf(const Segment& segment, ECloneId cloneId)
{
    auto clone = std::make_unique<Segment>(segment);
    // The copied links would point at the original's neighbours, so a clone starts outside any
    // list.
    clone->next = clone->previous = nullptr;
    // Same keeps the copied id, New draws a fresh one, and any other choice leaves 0.
    if (cloneId != ECloneId::Same)
        clone->id = cloneId == ECloneId::New ? NextUniqueId() : 0;
    return clone;
}

} // namespace

TAbstractAudioFileSegment::TAbstractAudioFileSegment(std::shared_ptr<IAudioFile> source, int64_t sourceOffset,
                                                     int64_t frames)
    : file(std::move(source)), offset(sourceOffset), length(frames), id(NextUniqueId())
{
}

bool TAbstractAudioFileSegment::CanAppend(const TAbstractAudioFileSegment& other) const
{
    // Silence joins silence whatever the offsets. In a file, offset 1000 with length 500 needs a
    // successor at 1500.
    return file == other.file && (!file || offset + length == other.offset);
}

TSilenceSegment::TSilenceSegment(int64_t frames) : TAbstractAudioFileSegment(nullptr, 0, frames) {}

std::unique_ptr<TAbstractAudioFileSegment> TSilenceSegment::Clone(ECloneId cloneId) const
{
    return CloneOf(*this, cloneId);
}

TAudioFileSegment::TAudioFileSegment(std::shared_ptr<IAudioFile> source, int sourceChannel, int64_t sourceOffset,
                                     int64_t frames)
    : TAbstractAudioFileSegment(std::move(source), sourceOffset, frames), channel(sourceChannel)
{
}

bool TAudioFileSegment::CanAppend(const TAbstractAudioFileSegment& other) const
{
    return TAbstractAudioFileSegment::CanAppend(other) && other.GetChannel() == channel;
}

std::unique_ptr<TAbstractAudioFileSegment> TAudioFileSegment::Clone(ECloneId cloneId) const
{
    return CloneOf(*this, cloneId);
}
