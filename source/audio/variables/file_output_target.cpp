/*
 * Fills an output record from a document, if there is one, and tells whether a record carries CD
 * information.
 */
#include "audio/variables/file_output_target.h"

#include "documents/audio_object.h"

namespace {

bool HasNoText(const TCdAlbumInfo& texts)
{
    return texts.title.IsEmpty() && texts.performer.IsEmpty() && texts.songwriter.IsEmpty() &&
           texts.composer.IsEmpty() && texts.arranger.IsEmpty() && texts.message.IsEmpty() && texts.discId.IsEmpty() &&
           texts.genre.IsEmpty() && texts.provider.IsEmpty();
}

} // namespace

TFileOutputTarget::TFileOutputTarget(const TAudioObject* document)
{
    if (document)
        document->FillOutputTarget(*this);
}

bool TFileOutputTarget::IsEmpty() const
{
    // For the two numbers a negative value means unknown, so 0 already counts as information:
    // trackIndex 0 is the first track.
    return HasNoText(*albumCdText) && HasNoText(*trackCdText) && upcEan.isEmpty() && numCdTracks < 0 &&
           trackIndex < 0 && trackTitle.isEmpty() && albumCustomData.isEmpty() && trackCustomData.isEmpty();
}
