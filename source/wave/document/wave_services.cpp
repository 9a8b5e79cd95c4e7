#include "audio/metadata/sampler_metadata.h"
#include "base/texts/frequency_texts.h"
#include "qtx/application/gui_application.h"
#include "qtx/dialogs/message_boxes.h"
#include "wave/document/wave.h"

#include <QCoreApplication>
#include <QMessageBox>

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
    // TODO(wave): the reference pitch of the setting "A3Pitch", once the sample attributes window keeps it.
    const double referencePitch = 440.0;
    const int note = std::min(music->unityNote, 127);
    const double hertz = referencePitch * std::pow(2.0, (note - 69 + music->fineTune / 100.0) / 12.0);
    TTimeContext context;
    context.sampleRate = std::max(GetSamplePattern().sampleRate, 1);
    return FrequencyToQString(TimeFlags::kHertz, context, 0, hertz, referencePitch);
}
