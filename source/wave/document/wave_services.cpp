#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/files/registry/format_choice.h"
#include "audio/metadata/sampler_metadata.h"
#include "audio/values/reference_pitch.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/texts/frequency_texts.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "qtx/application/gui_application.h"
#include "qtx/dialogs/message_boxes.h"
#include "wave/document/wave.h"
#include "wave/document/wave_input_streamer.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <algorithm>
#include <bit>
#include <cmath>

bool TWave::ConfirmPasteSampleRate(const TWave& destination, const TWave& source)
{
    if (destination.GetSamplePattern().sampleRate == source.GetSamplePattern().sampleRate)
        return true;
    const QString question = QCoreApplication::translate(
        "Audio", "The audio data you are about to paste has a different sample rate than the destination file. If you "
                 "continue, the section will play back at the wrong pitch.\nDo you want to paste anyway?");
    return AskQuestion(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

void TWave::ShowMidSideRefusal()
{
    PostTempInfoMessage(QCoreApplication::translate("UI", "This tool can't be used in Mid/Side edit mode"), 2000);
}

void TWave::ShowMidSideSingleChannelRefusal()
{
    PostTempInfoMessage(
        QCoreApplication::translate("UI", "This tool can't be used in Mid/Side edit mode, on a single channel"), 2000);
}

QString TWave::GetMusicKeyFrequencyText() const
{
    const std::shared_ptr<const TSamplerMetaData>& music = Content().musicInfo;
    if (!music)
        return {};
    const double referencePitch = ReferencePitch();
    const int note = std::min(music->unityNote, 127);
    const double hertz = referencePitch * std::pow(2.0, (note - 69 + music->fineTune / 100.0) / 12.0);
    TTimeContext context;
    context.sampleRate = std::max(GetSamplePattern().sampleRate, 1);
    return FrequencyToQString(TimeFlags::kHertz, context, 0, hertz, referencePitch);
}

namespace {

template <typename T>
bool ReadAll(const TRef<TWaveReadContext>& content, uint64_t channels, int64_t from, int64_t count, T* const* columns)
{
    if (count <= 0)
        return true;
    TWaveInputStreamer streamer(content, channels, TAudioReadOptions::Playback(), TReadMapSystem(from, from + count));
    int64_t done = 0;
    while (done < count) {
        TStreamBlock block;
        const qint32 frames = qint32(std::min<int64_t>(count - done, 1 << 16));
        int read = 0;
        if constexpr (std::is_same_v<T, float>) {
            read = streamer.ReadSamples(columns, qint32(done), frames, true, 0, false, nullptr, nullptr, 0, 0);
        } else {
            block.channels = columns;
            block.offset = qint32(done);
            block.frames = frames;
            read = streamer.ReadBlock(block);
        }
        if (read <= 0)
            return read == 0;
        done += read;
    }
    return true;
}

} // namespace

bool TWave::ReadRangeIntoBuffer(const TRef<TWaveReadContext>& content, const TWaveCopyRange& range,
                                TChannelBuffers<float>& buffer)
{
    const uint64_t channels = range.channels & content->pattern.channels.mask;
    const int64_t frames = range.end - range.start + 1;
    buffer.SetSize(std::popcount(channels), int(std::max<int64_t>(frames, 0)), EBufferClear::All);
    if (frames <= 0)
        return true;
    const int64_t lead = range.start < 0 ? -range.start : 0;
    std::vector<float*> columns;
    for (int c = 0; c < buffer.ChannelCount(); ++c)
        columns.push_back(buffer[c] + lead);
    return ReadAll(content, channels, std::max<int64_t>(range.start, 0), frames - lead, columns.data());
}

bool TWave::LoadFileIntoBuffer(const TFileName& file, TChannelBuffers<double>& buffer, int sampleRate, int channels,
                               double maxSeconds)
{
    buffer.SetSize(0, 0);
    if (file.IsEmpty())
        return true;
    try {
        if (!TFile::Exists(file))
            return false;
        const TRef<TWave> wave = OpenAudioFile(file, 0, nullptr, false);
        const TSamplePattern& pattern = wave->GetSamplePattern();
        const int64_t length = wave->GetLength();
        if (pattern.sampleRate != sampleRate || (channels >= 0 && pattern.channels.count != channels) ||
            length > int64_t(sampleRate * maxSeconds) || length <= 0)
            return false;
        buffer.SetSize(pattern.channels.count, int(length));
        if (!ReadAll(wave->VersionControl().CurrentHandle(), pattern.channels.mask, 0, length, buffer.Channels())) {
            buffer.SetSize(0, 0);
            return false;
        }
        return true;
    } catch (const TException&) {
        buffer.SetSize(0, 0);
        return false;
    }
}

void TWave::RestoreVersions(const TSourceFiles& files)
{
    RestoreFromVersions(files);
    emit signalDataChanged();
}

bool TWave::CanWriteDirectly(int operationKind, const TFormatChoice& format) const
{
    static constexpr int kDirectKinds[] = {1, 2, 3, 5, 8};
    if (std::find(std::begin(kDirectKinds), std::end(kDirectKinds), operationKind) == std::end(kDirectKinds))
        return false;
    if (const FIO_TPluginInfo* module = FindFioPluginById(format.encoding)) {
        TFIO_FileProperties properties;
        properties.channels = GetChannelCount();
        properties.sampleRate = format.sampleRate ? format.sampleRate : GetSamplePattern().sampleRate;
        properties.bits = format.bits;
        if (!(module->FlagsFor(properties) & kFioPcmContainer))
            return false;
    }
    if (format.channelChoice == EChannelChoice::DualMono)
        return operationKind == 1 && GetSourceFiles().size() == 2;
    return true;
}

void TWave::SimulateSequencerRender()
{
    const TFileName file = GetFileName();
    if (file.IsEmpty())
        return;
    TFile::Touch(file);
    ReloadRenderedWaveFile(file);
}
