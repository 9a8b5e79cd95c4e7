/*
 * Turns an error code and an element key into a text and warns the user with it on the main
 * thread. ReportElementError filters out the silent codes, moves itself to the main thread when
 * needed, and then combines the element's display name with the message of the code. An empty
 * message runs through all the steps as the sign that nothing is to be shown. A counter shared by
 * the whole process mutes the reports while a slot-clearing scope exists.
 */
#include "audio_engine/ae_engine_error.h"

#include "audio_engine/ae_builtin_keys.h"
#include "audio_engine/ae_main_thread_call.h"

#include "base/core/exception.h"
#include "base/threads/call_stack_tag_scope.h"
#include "base/threads/main_thread.h"
#include "base/threads/tag_types.h"
#include "qtx/application/application.h"
#include "qtx/application/log/product_log_categories.h"

#include <QCoreApplication>

#include <atomic>

namespace {

struct TErrorText {
    EAudioEngineError code;
    const char* text;
};

// The texts stay untranslated here and are translated at each lookup, in the "Audio" context,
// which must match the one in the markers. A code without a row or a branch of its own in
// AudioEngineErrorMessage gives an empty message and so no warning.
const TErrorText kErrorTexts[] = {
    {OperationCancelled, QT_TRANSLATE_NOOP("Audio", "An error has occurred. The operation was cancelled.")},
    {UnsupportedSampleRate, QT_TRANSLATE_NOOP("Audio", "Cannot handle the required sampling frequency.")},
    {UnsupportedInputChannels, QT_TRANSLATE_NOOP("Audio", "Cannot handle the required number of input channels.")},
    {UnsupportedOutputChannels, QT_TRANSLATE_NOOP("Audio", "Cannot handle the required number of output channels.")},
    {UnsupportedInputLayout,
     QT_TRANSLATE_NOOP("Audio", "At this insertion point, the plug-in does not support the input channel layout.")},
    {SampleCountChanged,
     QT_TRANSLATE_NOOP("Audio", "One or more plug-ins change the number of samples (input/output). It is not possible "
                                "to use these plug-ins in the current context.")},
    {InputSampleRateUnsupported, QT_TRANSLATE_NOOP("Audio", "The input sample rate is not supported.")},
    {EncoderCheckerFormat,
     QT_TRANSLATE_NOOP("Audio", "The encoding settings modify the sample rate and/or the number of channels. This "
                                "configuration is not supported by the Encoder Checker.")},
    {EncoderSampleRate,
     QT_TRANSLATE_NOOP("Audio", "The encoding settings modify the sample rate, which is not supported. Select another "
                                "audio file with a valid sample rate or change the encoder settings.")},
    {CdNeedsStereo,
     QT_TRANSLATE_NOOP("Audio", "To write a CD, a stereo audio input is required. If a stereo file is used, one of the "
                                "plug-ins, or the Master Section, changes the audio stream from stereo to mono.")},
    {NoLiveInputsSelected,
     QT_TRANSLATE_NOOP("Audio", "You must select audio inputs for the selected input bus in the Audio Connections "
                                "Preferences on the Recording tab.")},
    {PluginNotLoaded, QT_TRANSLATE_NOOP("Audio", "The plug-in could not be loaded.")},
    {PluginNotConnected, QT_TRANSLATE_NOOP("Audio", "The plug-in could not be connected into the audio chain.")},
};

// Kept out of the table because its translation context is a different one.
const char* const kMontageCdRateText = QT_TRANSLATE_NOOP(
    "AudioMontage", "The audio montage's sample rate is not 44 100 Hz\n\nTo be able to write a CD, you must set up the "
                    "Master Section with the Resampler plug-in set to <b>44 100 Hz</b>\n\nIt is recommended to add a "
                    "Peak Limiter and a Dithering plug-in as the last plug-in used in the Master Section.");

// ReportElementError fills in %1 with the element's name; $APP_NAME$ is passed on as it stands.
const char* const kSeriousErrorText = QT_TRANSLATE_NOOP(
    "Common", "A serious error has occurred inside the plug-in \"%1\".\n$APP_NAME$ could control it, but it would be "
              "best to save your work and restart $APP_NAME$.");

// Accepts an empty text and does nothing, so callers need not test for codes that show no message.
// Without an application object the text goes to the log.
void Warn(const QString& text)
{
    if (text.isEmpty())
        return;
    if (TApplication* application = TApplication::GetInstance())
        application->WarnUser(TException(text, 0));
    else
        qCWarning(LogCategoryAudioQueue).noquote() << text;
}

} // namespace

QString ElementDisplayName(const TPluginKey& key)
{
    QString name = key.Name();
    // These two keys also have names that start with "Sys:", so they are renamed before the
    // general rule below. "Sys: CDR Ring Buffer" becomes "CD/DVD Writer", while "Sys: XFader" ends
    // up as "Master Section".
    if (key == BuiltInKey(EBuiltInKey::CdrRingBuffer))
        name = QStringLiteral("CD/DVD Writer");
    else if (key == BuiltInKey(EBuiltInKey::LiveSource))
        name = QCoreApplication::translate("Audio", "Live Input");
    if (name.startsWith(QLatin1String("Sys:")))
        name = QCoreApplication::translate("Audio", "Master Section");
    return name;
}

QString AudioEngineErrorMessage(EAudioEngineError code, const QString& displayName)
{
    if (code == PluginFailedToStart)
        return QCoreApplication::translate("Audio", "This plug-in has failed to start:") + ' ' + displayName;
    if (code == MontageNotCdRate)
        return QCoreApplication::translate("AudioMontage", kMontageCdRateText);
    for (const TErrorText& entry : kErrorTexts)
        if (entry.code == code)
            return QCoreApplication::translate("Audio", entry.text);
    return {};
}

QString ComposeElementErrorText(EAudioEngineError code, const QString& displayName)
{
    const QString message = AudioEngineErrorMessage(code, displayName);
    if (message.isEmpty())
        return {};
    // The first of these messages already contains the element's name and the second concerns the
    // montage, so neither gets the "Error reported by" heading.
    if (code == PluginFailedToStart || code == MontageNotCdRate)
        return message;
    // Both values go into one arg call, so a percent sequence inside the display name is not taken
    // for a place marker.
    return QCoreApplication::translate("Audio", "Error reported by") +
           QStringLiteral(" <b>%1</b>\n\n%2").arg(displayName, message);
}

namespace {

// A count rather than a flag, so that scopes may nest: with two alive, the end of one leaves 1 and
// reports stay muted. It is atomic because reports from other threads read it too.
std::atomic<int> gSlotClearing = 0;

} // namespace

TSlotClearingScope::TSlotClearingScope()
{
    ++gSlotClearing;
}

TSlotClearingScope::~TSlotClearingScope()
{
    --gSlotClearing;
}

bool TSlotClearingScope::Active()
{
    return gSlotClearing.load() > 0;
}

void ReportElementError(qint64 queueId, const TPluginKey& key, EAudioEngineError code, int value1, int value2)
{
    // A report from another thread passes this test twice, when it is made and when it runs on the
    // main thread, so a clearing scope that exists at either moment drops it.
    if (code == SilentFailure || code == SampleRateChangeNeeded || TSlotClearingScope::Active())
        return;
    // Logged at once on the calling thread; the user sees no warning.
    if (code == NoActiveAudioObject) {
        qCWarning(LogCategoryAudioStreaming) << "No Active Audio File or Montage";
        return;
    }
    if (!IsMainThread()) {
        // A queued call keeps the order of the reports and holds the key until it has run.
        PostToMainThread([=] { ReportElementError(queueId, key, code, value1, value2); });
        return;
    }
    // TODO(processing): hand the text to the background task of the queue's session instead, when one owns it.
    // TODO(processing): drop the report while the master section clears its plug-in slots.
    if (code == CancelledByUser)
        return;
    const QString name = ElementDisplayName(key);
    // Has its own text instead of a table row, and shows "Unknown" when the name is empty. The
    // queue loop's last handler reports with a default key because it cannot tell which element
    // threw.
    if (code == PluginCrashed) {
        const QString shown = name.isEmpty() ? QCoreApplication::translate("Common", "Unknown") : name;
        Warn(QCoreApplication::translate("Common", kSeriousErrorText).arg(shown));
        return;
    }
    if (code == NoLiveInputsSelected) {
        // TODO(audio_io): leave the message in the scope of the live-input activation, which shows it itself.
        if (IsCallStackTagActive<kActivatingLiveInput_tag>())
            return;
        // TODO(audio_io): show the "No Audio Inputs Selected" box with its button to the audio connections.
    }
    Warn(ComposeElementErrorText(code, name));
}
