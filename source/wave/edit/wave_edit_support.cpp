/*
 * Holds the small steps that wave edits have in common: evening out channel lengths, asking
 * whether a change is allowed, placing the cursor, and bringing notices and errors to the user.
 */
#include "wave/edit/wave_edit_support.h"

#include "audio/files/segments/audio_segment.h"
#include "base/core/exception.h"
#include "qtx/application/application.h"
#include "wave/document/wave.h"

#include <QCoreApplication>

#include <algorithm>

void PadChannelsWithSilence(TWave& wave)
{
    const int count = wave.GetChannelCount();
    if (count < 2)
        return;
    // The longest channel must be known before any is padded, hence two passes. Lengths 1000 and
    // 800 put 200 frames of silence at 800 in the second channel; a missing list counts as length
    // 0.
    int64_t longest = 0;
    for (int c = 0; c < count; ++c) {
        const TAudioSegmentListRef& list = wave.Content().segmentLists.value(c);
        longest = std::max(longest, list ? list->GetLength() : 0);
    }
    for (int c = 0; c < count; ++c) {
        const TAudioSegmentListRef& list = wave.Content().segmentLists.value(c);
        const int64_t length = list ? list->GetLength() : 0;
        if (length < longest) {
            TAudioSegmentList& writable = wave.GetChannelSegmentListForEdit(c);
            TAudioSegmentList::InsertSegment(writable, std::make_unique<TSilenceSegment>(longest - length), length);
        }
    }
}

bool AcceptsChange(TWave& wave)
{
    return !wave.CheckNotBeingProcessed(true, TDocument::kOperationModify);
}

void ShowPassingMessage(const QString& text)
{
    // The queued call runs later in the application object's own thread, which is what lets other
    // threads call this; without an application the notice is dropped.
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, "_TempInfoMessage", Qt::QueuedConnection, Q_ARG(QString, text),
                                  Q_ARG(int, 2000));
}

void ReportEditError(const TException& exception)
{
    if (TApplication* application = TApplication::GetInstance())
        application->WarnUser(exception);
}

void ThrowUnreadableAudio()
{
    TException::Throw(QCoreApplication::translate("Audio", "The audio could not be read."));
}

void PlaceCursorAfterRemoval(TWave& wave, uint64_t channels, int64_t position)
{
    wave.Deselect(true);
    if (!wave.IsPlaying())
        wave.SetCursorPositionAndChannels(channels, position, false, true);
}
