/*
 * Stores the look of a wave window as nested tagged chunks and reads it back. Write and Read must
 * use the same tags and nesting, or a value is not found again. The two scenes share the tag "wsm"
 * and are told apart by the enclosing "mvm" and "avm" chunks.
 */
#include "wave/editor/wave_view_memento.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

void TWaveViewMemento::Write(TTaggedOutputStream& stream, const char* tag) const
{
    const TChunkScope chunk(stream, tag);
    stream.WriteInt32(mainHeight, "mvh");
    stream.WriteInt32(overviewHeight, "ovh");
    stream.WriteBool(viewsSynced, "sla");
    {
        // The braces end this scope, and with it the "mvm" chunk, before "avm" is opened; without
        // them the overview would be nested in the main view.
        const TChunkScope main(stream, "mvm");
        mainScene.Write(stream, "wsm");
    }
    {
        const TChunkScope overview(stream, "avm");
        overviewScene.Write(stream, "wsm");
    }
    // The spectrogram settings are kept only where they differ from the user's default.
    if (hasSpectrumConfig &&
        spectrumConfig.IsDifferent(gSpectrumDisplayDefault ? *gSpectrumDisplayDefault : TSpectrumDisplayConfig()))
        spectrumConfig.ap_writeContents(stream, 0, "Spe");
    if (hasLoudnessConfig)
        loudnessConfig.ap_writeContents(stream, 0, "Lcf");
}

bool TWaveViewMemento::Read(TTaggedInputStream& stream, const char* tag)
{
    const TReadScope chunk = stream.Chunk(tag);
    // Without the chunk all members stay as they were, including the two flags for the display
    // settings.
    if (!chunk)
        return false;
    stream.Field(mainHeight, "mvh");
    stream.Field(overviewHeight, "ovh");
    stream.Field(viewsSynced, "sla");
    if (const TReadScope main = stream.Chunk("mvm"))
        mainScene.Read(stream, false, "wsm");
    if (const TReadScope overview = stream.Chunk("avm"))
        overviewScene.Read(stream, true, "wsm");
    hasSpectrumConfig = spectrumConfig.ap_readContents(stream, 0, "Spe");
    hasLoudnessConfig = loudnessConfig.ap_readContents(stream, 0, "Lcf");
    return true;
}
