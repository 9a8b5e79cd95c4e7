/*
 * Puts true silence or a looped ambience sound into a wave, with optional fades into the
 * neighbouring audio. ApplySilence turns cursor, selection and settings into a frame range and
 * opens the transaction; InsertSilence checks the wave and the channel mode; RunInsertion reads
 * the edges, builds one segment list per affected channel and swaps them in under the wave's
 * mutex. Frame ranges are inclusive at both ends throughout. Buffers and lists are packed: index k
 * stands for the k-th set bit of the channel mask, not for channel k.
 */
#include "processing/generators/silence.h"

#include "audio/files/creating/create_audio_file.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/open_audio_file.h"
#include "audio/files/segments/audio_segment.h"
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/values/sample_pattern.h"
#include "base/core/exception.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "components/dsp/conversion/sample_format.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/dialogs/progress/scoped_progress_bar.h"
#include "qtx/documents/doc_processing_ref.h"
#include "qtx/documents/document.h"
#include "qtx/presets/preset_commands.h"
#include "qtx/presets/preset_load.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/edit/remove_range.h"
#include "wave/edit/sample_edits.h"
#include "wave/edit/wave_edit_support.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

// Nothing reads this object; it exists for the effect of its constructor.
const TAutoSetting_AutoRegisterPreset<TSilenceConfig> gSilenceRegistration("AutoRegisterPresetActSilenceTSilenceConfig",
                                                                           "ActSilence", "ActExplicitSilence");

/// At most this many frames of the ambience sound are held and looped.
constexpr int64_t kMaxAmbienceFrames = 960000;

QString Tr(const char* text)
{
    return QCoreApplication::translate("Silence", text);
}

int64_t RoundHalfAway(double value)
{
    // The cast cuts toward zero, so half a frame is added away from zero first: 2.5 gives 3 and
    // -2.5 gives -3.
    return int64_t(value + (value < 0 ? -0.5 : 0.5));
}

/// 1/x in single precision, and 0 for no fade.
double Reciprocal(int64_t x)
{
    return x == 0 ? 0.0 : double(1.0f / float(x));
}

bool IsChannelIn(uint64_t mask, int channel)
{
    // The bound is tested first because shifting a 64-bit value by 64 or more is undefined.
    return channel < 64 && (mask & (uint64_t(1) << channel));
}

/// Reads frames first..last of the masked channels as doubles; a failed read is a failure of the run.
TChannelBuffers<double> ReadEdge(const TWave& wave, int64_t first, int64_t last, uint64_t mask)
{
    TChannelBuffers<float> read;
    if (!TWave::ReadRangeIntoBuffer(wave.VersionControl().CurrentHandle(), {first, last, mask}, read))
        ThrowUnreadableAudio();
    const int channels = std::popcount(mask);
    // Both ends count, so 100..109 gives 10 frames.
    const int frames = int(last - first + 1);
    TChannelBuffers<double> result(channels, frames);
    for (int c = 0; c < channels; ++c)
        std::copy(read[c], read[c] + frames, result[c]);
    return result;
}

// Wraps a rendered buffer in an audio file, because the segments built later refer to a file. The
// result is not null: a failed creation becomes an exception, which ends the run before PlaceLists
// changes the wave.
std::shared_ptr<TAudioFile> FileOfBuffer(const TChannelBuffers<double>& buffer, int64_t frames, int sampleRate,
                                         uint32_t format)
{
    TSamplePattern pattern;
    pattern.sampleFormat = TSampleFormat(format);
    pattern.channels = TChannelConfig::OfCount(buffer.ChannelCount());
    pattern.channels.AssignLayout(EChannelLayout::Unclassified);
    pattern.sampleRate = sampleRate;
    std::shared_ptr<TAudioFile> file = CreateAudioFileFromBuffer(buffer, frames, pattern);
    if (!file)
        TException::Throw(QCoreApplication::translate("Audio", "The edited audio could not be written."));
    return file;
}

/// The fade lengths of one run.
struct TFades {
    // The common length from which both sides are set. It stays when one side is dropped or
    // shortened, and RenderAmbience divides by it in the crossfade of the loop.
    int64_t full = 0;  ///< F
    int64_t left = 0;  ///< L
    int64_t right = 0; ///< Rf
};

TFades ComputeFades(const TSilenceConfig& config, int destination, int64_t start, int64_t end, int64_t fileEnd,
                    int sampleRate)
{
    TFades fades;
    const int64_t length = end - start + 1;
    if (config.canFade) {
        // The fade time is in milliseconds: 10 at 44100 Hz gives 441 frames. A result below 2
        // frames counts as no fade.
        fades.full = RoundHalfAway(double(sampleRate) * config.fadeTime * 0.001);
        if (fades.full < 2)
            fades.full = 0;
    }
    // A side without audio beyond the silence gets no fade: the left at the start of the file, the
    // right when inserting at its end or replacing up to its last frame. Filling up to the cursor
    // leaves the right at 0, as the silence then lies behind the file.
    fades.left = start == 0 ? 0 : fades.full;
    if (destination == k_insertAtCursor)
        fades.right = start == fileEnd ? 0 : fades.full;
    else if (destination == k_replaceSelection)
        fades.right = end == fileEnd - 1 ? 0 : fades.full;
    // Shrinks the fades in proportion when they do not fit into the silence. With 400 on both
    // sides and a length of 600, 600 / 800 * 400 gives 300 each. Cutting to whole frames keeps
    // their sum within the length.
    if (length < fades.left + fades.right) {
        const int64_t f = int64_t(double(length) / double(fades.left + fades.right) * double(fades.full));
        fades.full = f;
        if (fades.left)
            fades.left = f;
        if (fades.right)
            fades.right = f;
    }
    return fades;
}

/// The audio next to the silence, faded out on the left and in on the right.
struct TEdges {
    TChannelBuffers<double> left;
    TChannelBuffers<double> right;
};

TEdges ReadEdges(const TWave& wave, int destination, int64_t start, int64_t end, int64_t fileEnd, uint64_t mask,
                 TFades& fades)
{
    TEdges edges;
    const int channels = std::popcount(mask);
    if (fades.left > 0) {
        // A replacement fades the first frames of the selection itself, so the audio before it
        // stays untouched. Otherwise the frames just before the insertion point are used.
        if (destination == k_replaceSelection) {
            edges.left = ReadEdge(wave, start, start + fades.left - 1, mask);
        } else {
            // Fewer frames may lie before the insertion point than the fade wants: at position 100
            // a fade of 400 shrinks to 100. The caller sees the new length through the reference.
            fades.left = std::min(fades.left, start);
            edges.left = ReadEdge(wave, start - fades.left, start - 1, mask);
        }
        // The weights fall to exactly 0 on the last frame: over 4 frames they are 0.75, 0.5, 0.25
        // and 0.
        const double step = Reciprocal(fades.left);
        for (int c = 0; c < channels; ++c)
            for (int64_t i = 0; i < fades.left; ++i)
                edges.left[c][i] *= double(fades.left - 1 - i) * step;
    }
    if (fades.right > 0) {
        // A replacement ending at 999 with a fade of 400 reads 600..999, its own tail. An
        // insertion reads on from the insertion point.
        int64_t first = destination == k_insertAtCursor ? start : end + 1 - fades.right;
        const int64_t last = std::min(first + fades.right - 1, fileEnd - 1);
        // Cut at the end of the file: inserting at 900 of 1000 frames leaves 100 for a fade of
        // 400.
        fades.right = std::max<int64_t>(0, last - first + 1);
        if (fades.right > 0) {
            edges.right = ReadEdge(wave, first, last, mask);
            // Mirrors the left side: over 4 frames the weights are 0.25, 0.5, 0.75 and 1, so the
            // last frame meets the following audio at full level.
            const double step = Reciprocal(fades.right);
            for (int c = 0; c < channels; ++c)
                for (int64_t j = 0; j < fades.right; ++j)
                    edges.right[c][j] *= double(j + 1) * step;
        }
    }
    return edges;
}

/// Checks the ambience file and loads the part of it that is looped; a refusal throws an empty exception after its
/// message.
TChannelBuffers<double> LoadAmbience(const TWave& wave, const TSilenceConfig& config, uint64_t mask, int64_t wanted,
                                     const TFades& fades, int64_t& loaded)
{
    const QString path = config.noiseFileName.ToQString();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        // The message is shown here because InsertSilence swallows the exception and returns just
        // false.
        ShowErrorMessage(Tr("The ambience sound file does not exist."));
        TException::Throw(QString());
    }
    std::shared_ptr<TAudioFile> file = OpenAudioFile(config.noiseFileName, {});
    if (!file)
        TException::Throw(QString());
    const TRef<TWave> ambience = TWave::CreateFromAudioFile(file, config.noiseFileName, nullptr, false, nullptr);
    if (ambience->GetSamplePattern().sampleRate != wave.GetSamplePattern().sampleRate) {
        ShowWarningMessage(Tr("The ambience sound file must have the same sample rate as the edited file."));
        TException::Throw(QString());
    }
    const int64_t frames = ambience->GetLength();
    if (frames <= 0)
        TException::Throw(QString());
    // The loop needs one stretch for the fade at its head and another for the crossfade at its
    // tail; fades of 400 and 400 need at least 800 frames.
    if (frames < fades.left + fades.right) {
        ShowWarningMessage(Tr("The ambience sound file must be longer than twice the specified fade time."));
        TException::Throw(QString());
    }
    // The same channel mask is applied to both waves, so the full channel counts have to agree,
    // not merely the number of masked channels.
    if (ambience->GetChannelCount() != wave.GetChannelCount()) {
        ShowErrorMessage(Tr("The ambience sound file must have the same number of channels as the edited audio "
                            "file."));
        TException::Throw(QString());
    }
    // The caller gets the loop length before it is cut to the wanted frames, since RenderAmbience
    // places the seam by it. The buffer itself holds no more than the output can use.
    loaded = std::min(frames, kMaxAmbienceFrames);
    const int64_t kept = std::min(loaded, wanted);
    return ReadEdge(*ambience, 0, kept - 1, mask);
}

/// Loops the ambience over `total` frames, crossfading into the edges and over the seam of the loop.
TChannelBuffers<double> RenderAmbience(const TChannelBuffers<double>& ambience, int64_t loaded, float gain,
                                       int64_t total, const TFades& fades, const TEdges& edges)
{
    const int channels = ambience.ChannelCount();
    const int64_t held = ambience.FrameCount();
    TChannelBuffers<double> out(channels, int(total));
    // From here to the end of the loop its tail is blended with its head. Without a right fade the
    // seam lies at the end, the blend is not reached and its step is not used.
    const int64_t seam = loaded - fades.right;
    const double leftStep = Reciprocal(fades.left);
    const double rightStep = Reciprocal(fades.right);
    const double seamStep = Reciprocal(fades.full);
    const double g = gain;
    int64_t p = 0;
    for (int64_t i = 0; i < total; ++i) {
        // The head was already heard during the blend, so the loop continues behind it. With 10000
        // frames and fades of 400, the seam at 9600 mixes in frames 0..399 and the next pass
        // starts at 400.
        if (p >= held)
            p = fades.left < held ? fades.left : 0;
        for (int c = 0; c < channels; ++c) {
            const double* source = ambience[c];
            // At the seam the tail has full weight and the head none. In a loop of 10000 with
            // fades of 400, frame 9999 is the head's frame 399 at 399/400 plus the tail at 1/400.
            double a = p < seam ? g * source[p]
                                : g * (source[p - seam] * double(p - seam) + source[p] * double(held - p)) * seamStep;
            // ReadEdges has already scaled the edge audio, so it is added as it is while the
            // ambience rises from 0. The two fades cannot overlap, because ComputeFades kept their
            // sum within the length.
            if (i < fades.left)
                a = a * double(i) * leftStep + edges.left[c][i];
            else if (i >= total - fades.right)
                a = a * double(total - i) * rightStep + edges.right[c][i - (total - fades.right)];
            out[c][i] = a;
        }
        ++p;
        // Progress is reported once in 4096 frames, to keep the call out of most passes of the
        // loop.
        if ((i & 4095) == 0)
            ReportProgress(i);
    }
    return out;
}

/// Puts one list per masked channel into the wave: in place of start..end, or at `at` after removing removeFirst..
/// removeLast (nothing when removeLast < removeFirst).
void PlaceLists(TWave& wave, uint64_t mask, std::vector<TAudioSegmentListRef>& lists, int64_t removeFirst,
                int64_t removeLast, int64_t at)
{
    // Counts the masked channels passed so far, which pairs the packed lists with the wave's
    // channels: mask 5 sends list 0 to channel 0 and list 1 to channel 2.
    int k = 0;
    for (int c = 0; c < wave.GetChannelCount() && c < 64; ++c) {
        if (!IsChannelIn(mask, c))
            continue;
        TAudioSegmentList& list = wave.GetChannelSegmentListForEdit(c);
        // Removal goes first, so the insertion position refers to the shortened list. Both
        // callers' cases pass a position equal to the first removed frame, which the removal does
        // not shift.
        if (removeLast >= removeFirst)
            TAudioSegmentList::RemoveRange(list, removeFirst, removeLast);
        TAudioSegmentList::InsertListAt(list, at, lists[k++]);
    }
}

std::vector<TAudioSegmentListRef> ListsOver(const std::shared_ptr<TAudioFile>& file, int channels, int64_t frames)
{
    std::vector<TAudioSegmentListRef> lists(channels);
    for (int k = 0; k < channels; ++k) {
        lists[k] = MakeRef<TAudioSegmentList>();
        // The lists share the file, but each gets a segment of its own that reads file channel k
        // from frame 0.
        TAudioSegmentList::InsertSegment(*lists[k], std::make_unique<TAudioFileSegment>(file, k, 0, frames), 0);
    }
    return lists;
}

// Adds the file at the current end of the lists, so the order of the calls decides the order in
// time: left edge, silence, right edge.
void AppendFile(std::vector<TAudioSegmentListRef>& lists, const std::shared_ptr<TAudioFile>& file, int64_t frames)
{
    for (int k = 0; k < int(lists.size()); ++k)
        TAudioSegmentList::InsertSegment(*lists[k], std::make_unique<TAudioFileSegment>(file, k, 0, frames),
                                         lists[k]->GetLength());
}

void MoveMarkersAfter(TWave& wave, int64_t position, int64_t delta)
{
    if (wave.GetMarkers().IsEmpty())
        return;
    TMarkerSequence& markers = wave.MutableMarkers();
    for (int i = 0; i < markers.Count(); ++i) {
        // A marker exactly at the insertion point stays in front of the silence. With 500 frames
        // inserted at 1000, a marker at 1000 keeps its place and one at 1001 moves to 1501.
        if (markers.At(i).Position() > position)
            markers.WritableAt(i).SetPosition(markers.At(i).Position() + delta);
    }
    markers.EnsurePositionOrder();
}

// Builds the complete lists before it touches the wave: reading the edges, loading the ambience
// and writing the files can throw, and up to PlaceLists such a failure leaves the wave as it was
// on entry.
void RunInsertion(QWidget* parent, TWave& wave, const TSilenceConfig& config, int destination,
                  const TWaveCopyRange& range)
{
    const int64_t start = range.start;
    const int64_t end = range.end;
    const int64_t length = end - start + 1;
    // Read from the wave here, because ApplySilence may have just changed the length to fit the
    // selection.
    const int64_t fileEnd = wave.GetLength();
    // Bits of channels the wave does not have are dropped, so the number of lists matches the
    // channels PlaceLists will visit.
    const uint64_t mask = range.channels & wave.GetSamplePattern().channels.mask;
    const int channels = std::popcount(mask);
    const int rate = wave.GetSamplePattern().sampleRate;
    // Nothing to do is not a failure; InsertSilence still returns true.
    if (length < 1 || channels == 0)
        return;
    TFades fades = ComputeFades(config, destination, start, end, fileEnd, rate);
    // May shorten the fades, so the sizes and positions below have to be computed after it.
    const TEdges edges = ReadEdges(wave, destination, start, end, fileEnd, mask, fades);
    // Outside a replacement the faded edge audio comes out of its place and back in with the silence.
    const bool replace = destination == k_replaceSelection;
    // Inserting 1000 frames at 5000 with fades of 400 builds 1800 frames, removes 4600..5399 and
    // places the block at 4600, a net growth of 1000. Replacing 5000..5999 builds 1000 frames for
    // the same place.
    const int64_t total = replace ? length : fades.left + length + fades.right;
    const int64_t at = replace ? start : start - fades.left;
    const int64_t removeFirst = replace ? start : start - fades.left;
    // Without fades an insertion gives start - 1, which lies before the first frame to remove, so
    // PlaceLists removes nothing.
    const int64_t removeLast = replace ? end : start + fades.right - 1;

    std::vector<TAudioSegmentListRef> lists;
    if (config.silenceType == k_ambienceFile) {
        int64_t loaded = 0;
        const TChannelBuffers<double> ambience = LoadAmbience(wave, config, mask, total, fades, loaded);
        const TScopedProgressBar progress(parent, total, Tr("Inserting silence"), false);
        const TChannelBuffers<double> block = RenderAmbience(ambience, loaded, config.gain, total, fades, edges);
        lists = ListsOver(FileOfBuffer(block, total, rate, kFormatFloat32), channels, total);
    } else {
        lists.resize(channels);
        for (TAudioSegmentListRef& list : lists)
            list = MakeRef<TAudioSegmentList>();
        if (fades.left > 0)
            AppendFile(lists, FileOfBuffer(edges.left, fades.left, rate, kFormatFloat64), fades.left);
        // In a replacement the fades lie inside the length: 1000 with fades of 400 leaves 200 of
        // silence. In an insertion they come on top and the silence keeps its full length. The
        // silent part is a segment without a file.
        const int64_t middle = replace ? length - fades.left - fades.right : length;
        if (middle > 0)
            for (TAudioSegmentListRef& list : lists)
                TAudioSegmentList::InsertSegment(*list, std::make_unique<TSilenceSegment>(middle), list->GetLength());
        if (fades.right > 0)
            AppendFile(lists, FileOfBuffer(edges.right, fades.right, rate, kFormatFloat64), fades.right);
    }

    // Taken only after rendering, so the mutex is not held during the slow part. It then covers
    // lists, markers and padding together.
    const std::lock_guard lock(wave.WaveMutex());
    PlaceLists(wave, mask, lists, removeFirst, removeLast, at);
    // Markers belong to the whole wave, so they move only when all its channels get the insertion.
    // A replacement keeps the length and needs no shift.
    if (!replace && mask == wave.GetSamplePattern().channels.mask)
        MoveMarkersAfter(wave, start, length);
    // An insertion into some of the channels leaves the others shorter, which is evened out before
    // the mutex is released.
    PadChannelsWithSilence(wave);
}

} // namespace

// Runs one insertion with fades or ambience. The result is false when the wave is in use, when the
// mode is mid/side or when the run threw; the exception itself does not leave this function.
bool InsertSilence(QWidget* parent, TWave& wave, const TSilenceConfig& config, int destination, int channelEditMode,
                   const TWaveCopyRange& range)
{
    if (wave.CheckNotBeingProcessed(true, TDocument::kOperationModify))
        return false;
    if (channelEditMode == 1) {
        ShowPassingMessage(QCoreApplication::translate("Audio", "This tool can't be used in Mid/Side edit mode"));
        return false;
    }
    const TDocProcessingRef hold(&wave);
    try {
        RunInsertion(parent, wave, config, destination, range);
    } catch (const TException&) {
        return false;
    }
    return true;
}

void ApplySilence(QWidget* parent, TWave* wave, const TSilenceConfig& config, bool quiet, int channelEditMode)
{
    if (!wave || wave->CheckNotBeingProcessed(true, TDocument::kOperationModify))
        return;
    const int64_t fileEnd = wave->GetLength();
    const int64_t cursor = wave->GetCursorPosition();
    const TFrameRange selection = wave->GetSelectedRange();
    const bool hasSelection = !selection.IsEmpty();
    const int destination = config.destination;
    int64_t start = 0;
    int64_t length = 0;
    if (destination == k_untilCursor) {
        // The silence runs from the end of the file to just before the cursor: an end of 1000 and
        // a cursor at 1500 give a start of 1000 and a length of 500. An empty wave is filled from
        // 0. A cursor that is not behind the end leaves nothing to do.
        if (fileEnd == 0) {
            if (cursor < 1)
                return;
            length = cursor;
        } else {
            if (cursor <= fileEnd)
                return;
            start = fileEnd;
            length = cursor - fileEnd;
        }
    } else {
        if (destination == k_replaceSelection && !hasSelection) {
            // Quiet suppresses just the message; the replacement is given up either way.
            if (!quiet)
                ShowErrorMessage(Tr("Make an audio selection in \"%1\".").arg(wave->GetDisplayName(3)));
            return;
        }
        // The selection lends its length also to a plain insertion at the cursor. Otherwise the
        // configured length holds, which in a replacement may differ from the selection and is
        // evened out below.
        length = config.asSelection && hasSelection ? selection.end - selection.start + 1 : config.silenceLength;
        if (length < 1)
            return;
        start = destination == k_replaceSelection ? selection.start : cursor;
        if (fileEnd == 0 && start > 0)
            start = 0;
        // A cursor behind the end is pulled back to it, so the insertion joins the audio without a
        // gap.
        start = std::min(start, fileEnd);
    }

    // Opened after the early returns, so a call with nothing to do starts no transaction.
    TScopedWaveTransaction transaction(*wave, kAudioSilencedKind);
    const uint64_t mask = hasSelection ? wave->GetEffectiveChannelMask() : wave->GetSamplePattern().channels.mask;
    try {
        // Brings the selection to the wanted length by changing its middle, so its own head and
        // tail remain for ReadEdges to fade. For a selection of 1000..1399 and a length of 1000,
        // 600 frames go in at 1200..1799. For 1000..1999 and a length of 400, the frames
        // 1200..1799 are removed.
        if (destination == k_replaceSelection) {
            const int64_t selected = selection.end - selection.start + 1;
            if (selected < length)
                InsertSilence(
                    *wave, false, 0,
                    {selection.start + selected / 2, selection.start + selected / 2 + length - selected - 1, mask});
            else if (selected > length)
                RemoveWaveRange(
                    *wave, channelEditMode,
                    {selection.start + length / 2, selection.start + length / 2 + selected - length - 1, mask});
        }
        const TWaveCopyRange range{start, start + length - 1, mask};
        // Plain silence without fades needs neither edge audio nor new files and takes the direct
        // edits. Ambience goes the long way even when it has no fades.
        if (!config.canFade && config.silenceType == k_trueSilence) {
            if (destination == k_replaceSelection)
                SilenceRangeInVersion(*wave, range);
            else
                InsertSilence(*wave, false, 0, range);
        } else {
            InsertSilence(parent, *wave, config, destination, channelEditMode, range);
        }
    } catch (const TException& exception) {
        // The edit is dropped before the error is reported, so the wave is not left half changed
        // while the user reads the message.
        transaction.Abandon();
        ReportEditError(exception);
    }
}

void ApplySilencePreset(QWidget* parent, TWave* wave, const QString& presetFile, bool quiet, int channelEditMode)
{
    TSilenceConfig config;
    // A preset that fails to open ends the command here, so the default settings are not applied
    // in its place.
    if (config.OpenFile(presetFile, kLoadByUser | kLoadByCommand, true))
        ApplySilence(parent, wave, config, quiet, channelEditMode);
}
