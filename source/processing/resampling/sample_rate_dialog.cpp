/*
 * Asks for a sample rate and resamples a whole wave to it. RunSampleRateConversion gets the rate
 * from the dialog and hands it to ConvertWaveSampleRate, which reads the wave in blocks, passes
 * them through the converter and gathers the output in TResampledChannels as new audio files. The
 * wave is edited only after all output has been stored; one transaction then swaps the segment
 * lists and scales markers and cursor. An exception during reading or converting therefore comes
 * before any edit, and RunSampleRateConversion reports it.
 */
#include "processing/resampling/sample_rate_dialog.h"

#include "audio/files/creating/create_audio_file.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/segments/audio_segment.h"
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/values/sample_pattern.h"
#include "audio/widgets/rates/sample_rate_menu_editor.h"
#include "base/core/exception.h"
#include "components/dsp/buffers/channel_block.h"
#include "components/dsp/conversion/sample_format.h"
#include "components/dsp/resampling/sample_rate_converter.h"
#include "qtx/dialogs/form.h"
#include "qtx/dialogs/progress/scoped_progress_bar.h"
#include "qtx/tool/widgets/combo_boxes.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/edit/wave_edit_support.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>

#include <cmath>
#include <mutex>
#include <vector>

namespace {

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr int kReadFrames = 1 << 16;
/// Output is stored in pieces of about this many frames.
constexpr int kPieceFrames = 1 << 20;

/// The rate that the conversion proposes: the last one chosen while the program runs.
int gLastConversionRate = 0;

/// Collects the converter's output in pieces of audio files, one segment list per channel.
class TResampledChannels {
public:
    // Gives each channel a list of its own, as the vector starts with null references. The pieces
    // are stored as 32-bit float although the converter delivers double.
    TResampledChannels(int channels, int rate) : m_lists(channels), m_piece(channels, kPieceFrames)
    {
        m_pattern.sampleFormat = TSampleFormat(kFormatFloat32);
        m_pattern.channels = TChannelConfig::OfCount(channels);
        m_pattern.channels.AssignLayout(EChannelLayout::Unclassified);
        m_pattern.sampleRate = rate;
        for (TAudioSegmentListRef& list : m_lists)
            list = MakeRef<TAudioSegmentList>();
    }

    // Spreads a block over pieces, splitting it where a piece is full. With 1,000,000 frames
    // waiting, a block of 65,536 first gives 48,576 to fill the piece, which is flushed, and its
    // other 16,960 start the next one. Between calls m_filled stays below kPieceFrames.
    void Append(const TChannelBlock<double>& block)
    {
        for (int done = 0; done < block.frameCount;) {
            const int count = std::min(block.frameCount - done, kPieceFrames - m_filled);
            for (int c = 0; c < int(m_lists.size()); ++c)
                std::copy(block.buffers[c] + done, block.buffers[c] + done + count, m_piece[c] + m_filled);
            m_filled += count;
            done += count;
            if (m_filled == kPieceFrames)
                Flush();
        }
    }

    // Stores the last, shorter piece. The lists belong to this object, so the reference is valid
    // only while it lives.
    std::vector<TAudioSegmentListRef>& Finish()
    {
        Flush();
        return m_lists;
    }

private:
    void Flush()
    {
        if (m_filled == 0)
            return;
        std::shared_ptr<TAudioFile> file = CreateAudioFileFromBuffer(m_piece, m_filled, m_pattern);
        if (!file)
            TException::Throw(QCoreApplication::translate("Audio", "The edited audio could not be written."));
        // The channels share one file. Each list gets a segment on its own channel of that file,
        // appended at the list's end, so the lists stay equally long.
        for (int c = 0; c < int(m_lists.size()); ++c)
            TAudioSegmentList::InsertSegment(*m_lists[c], std::make_unique<TAudioFileSegment>(file, c, 0, m_filled),
                                             m_lists[c]->GetLength());
        m_filled = 0;
    }

    std::vector<TAudioSegmentListRef> m_lists;
    TChannelBuffers<double> m_piece;
    TSamplePattern m_pattern;
    int m_filled = 0;
};

} // namespace

void Ui::SampleRate::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "SampleRate", .title = tr("Sample Rate"), .size = {255, 102}, .whatsThisButton = "topRight"},
          Grid{{CONTROL(m_label).Text(tr("Sample Rate")).At(0, 1)},
               {Spacer(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum).At(1, 0),
                CONTROL(m_sampleRate)
                    .Set("maxVisibleItems", 30)
                    .Policy(QSizePolicy::Expanding, QSizePolicy::Fixed)
                    .At(1, 1),
                Spacer(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum).At(1, 2)},
               {Spacer(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed).At(2, 0).Span(2)},
               {CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help)
                    .Set("centerButtons", true)
                    .At(3, 0)
                    .Span(3)}}
              .Named("gridLayout"));
    m_label->setBuddy(m_sampleRate);
    if (QLayout* layout = form->layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
}

TSampleRateDialog::TSampleRateDialog(QWidget* parent, int rate, const QString& label)
    : TDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_rate(rate)
{
    m_forcedOpenPosition = k_op_nearClick;
    setupUi(this);
    m_label->setText(label);
    InitButtonBox(m_buttonBox);
    // The callback keeps m_rate up to date; ChosenRate reads it after the dialog has closed.
    SetupSampleRateComboBox(m_sampleRate, rate, [this](int chosen) { m_rate = chosen; });
    SetComboCurrentData(m_sampleRate, rate > 0 ? rate : 44100, true);
    m_sampleRate->setProperty("_cm_LastSelectedSampleRate", rate);
}

// Freezes the size at show time, when the label text is set and the size hint includes it.
void TSampleRateDialog::showEvent(QShowEvent* event)
{
    TDialog::showEvent(event);
    resize(sizeHint());
    setFixedSize(size());
}

// Leaves the rate untouched when it returns false. A rate outside kMinRate to kMaxRate counts as a
// rejection.
bool TSampleRateDialog::AskSampleRate(QWidget* parent, int& rate, const QString& label)
{
    TSampleRateDialog dialog(parent, rate, label);
    if (dialog.Exec() != QDialog::Accepted)
        return false;
    const int chosen = dialog.ChosenRate();
    if (chosen < kMinRate || chosen > kMaxRate)
        return false;
    rate = chosen;
    return true;
}

void ConvertWaveSampleRate(TWave& wave, int rate, int quality)
{
    const int64_t length = wave.GetLength();
    const int channels = wave.GetChannelCount();
    const int sourceRate = wave.GetSamplePattern().sampleRate;
    if (length <= 0 || channels <= 0 || rate == sourceRate || !AcceptsChange(wave))
        return;
    int latency = 0;
    TSampleRateConverter converter(channels, length, sourceRate, &latency, quality, double(rate));
    TResampledChannels result(channels, rate);
    TChannelBlock<double> output(channels, kReadFrames);
    // Feeds one input block and stores what comes out. One block can need several calls, so the
    // converter is called until it stops answering CallAgain. Repeat calls for the same input pass
    // Continue instead of Start, while End stays End.
    const auto offer = [&](const double* const* input, int frames, EBlockMode mode) {
        EBlockResult answer;
        do {
            answer = converter.Process(input, frames, output, mode);
            result.Append(output);
            mode = mode == EBlockMode::End ? EBlockMode::End : EBlockMode::Continue;
        } while (answer == EBlockResult::CallAgain);
        return answer;
    };
    // The converter's latency is fed as silence, so that the first output frame lines up with the first input one.
    TChannelBuffers<double> block(channels, kReadFrames, EBufferClear::All);
    // Must come before the read loop, which overwrites the cleared block. A latency of 100,000
    // would be fed as 65,536 and 34,464 frames.
    for (int remaining = latency; remaining > 0; remaining -= kReadFrames)
        offer(block.Channels(), std::min(remaining, kReadFrames), EBlockMode::Start);
    const TRef<TWaveReadContext> content = wave.VersionControl().CurrentHandle();
    const uint64_t mask = wave.GetSamplePattern().channels.mask;
    TChannelBuffers<float> read;
    const TScopedProgressBar progress(nullptr, length, QCoreApplication::translate("Audio", "Resample"));
    for (int64_t done = 0; done < length; done += kReadFrames) {
        ReportProgress(done);
        const int frames = int(std::min<int64_t>(kReadFrames, length - done));
        // The range's end is inclusive, hence the minus 1: a wave of 100,000 frames is read as 0
        // to 65,535 and 65,536 to 99,999.
        if (!TWave::ReadRangeIntoBuffer(content, {done, done + frames - 1, mask}, read))
            ThrowUnreadableAudio();
        for (int c = 0; c < channels; ++c)
            std::copy(read[c], read[c] + frames, block[c]);
        offer(block.Channels(), frames, EBlockMode::Start);
    }
    // No input is left; the converter is asked with End until it has given out its tail and
    // answers Finished.
    while (offer(block.Channels(), 0, EBlockMode::End) != EBlockResult::Finished) {
    }
    std::vector<TAudioSegmentListRef>& lists = result.Finish();

    const double ratio = double(rate) / double(sourceRate);
    TScopedWaveTransaction transaction(wave, kResampleKind);
    TSamplePattern pattern = wave.GetSamplePattern();
    pattern.sampleRate = rate;
    wave.ChangeSamplePattern(pattern);
    {
        // The lock covers the exchange of segment lists and markers, and is released before
        // selection and cursor are set.
        const std::lock_guard lock(wave.WaveMutex());
        for (int c = 0; c < channels; ++c) {
            TAudioSegmentList& list = wave.GetChannelSegmentListForEdit(c);
            TAudioSegmentList::RemoveRange(list, 0, list.GetLength() - 1);
            TAudioSegmentList::InsertListAt(list, 0, lists[c]);
        }
        if (!wave.GetMarkers().IsEmpty()) {
            TMarkerSequence& markers = wave.MutableMarkers();
            // Marker positions are counted in samples, so they scale with the rate: from 44,100 to
            // 48,000 Hz, a marker at 88,200 moves to 96,000 and stays at two seconds.
            for (int i = 0; i < markers.Count(); ++i)
                markers.WritableAt(i).SetPosition(int64_t(std::llround(double(markers.At(i).Position()) * ratio)));
            markers.EnsurePositionOrder();
        }
        PadChannelsWithSilence(wave);
    }
    // 0 to -1 is an empty range; the old selection was counted in samples of the former rate.
    wave.SetSelectedRange(0, -1, wave.GetSelectedChannels(), false);
    wave.SetCursorPosition(int64_t(std::llround(double(wave.GetCursorPosition()) * ratio)), 0);
}

void RunSampleRateConversion(QWidget* parent, TWave* wave)
{
    if (!wave || wave->GetLength() <= 0)
        return;
    // Zero means that no rate has been taken yet, and the wave's own is proposed.
    if (gLastConversionRate == 0)
        gLastConversionRate = wave->GetSamplePattern().sampleRate;
    int rate = gLastConversionRate;
    if (!TSampleRateDialog::AskSampleRate(parent, rate, QCoreApplication::translate("Audio", "Audio File Sample Rate")))
        return;
    // Kept even when it equals the wave's rate and nothing is converted.
    gLastConversionRate = rate;
    if (rate == wave->GetSamplePattern().sampleRate)
        return;
    try {
        ConvertWaveSampleRate(*wave, rate, TSampleRateConverter::DefaultQuality());
    } catch (const TException& exception) {
        ReportEditError(exception);
    }
}
