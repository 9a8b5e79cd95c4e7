// Inserting a whole audio file into the wave of the active wave window.

#include "base/core/exception.h"
#include "base/file_names/file_name_list.h"
#include "qtx/documents/doc_processing_ref.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"
#include "wave/edit/paste_into_wave.h"
#include "wave/edit/wave_edit_support.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_view.h"

#include <mutex>

namespace {

/// Inserts all of the source into the destination at the start (0), the end (1) or the cursor (2), as one step of
/// the kind. Nothing when the rates are refused or the destination is busy.
void InsertWholeWave(TWaveControl* control, TWave& destination, TWave& source, int where, const TTransactionKind& kind)
{
    if (source.GetLength() == 0 || !TWave::ConfirmPasteSampleRate(destination, source))
        return;
    if (!AcceptsChange(destination))
        return;
    const int64_t position = where == 0 ? 0 : where == 1 ? destination.GetLength() : destination.GetCursorPosition();
    try {
        const TDocProcessingRef hold(&destination);
        const std::lock_guard lock(destination.WaveMutex());
        TScopedWaveTransaction transaction(destination, kind);
        try {
            PasteIntoWave(destination, MarkInsertionPoint, source, position, destination.GetEffectiveChannelMask(),
                          true, {0, source.GetLength() - 1, source.GetSamplePattern().channels.mask});
        } catch (...) {
            transaction.Abandon();
            throw;
        }
    } catch (const TException& exception) {
        ReportEditError(exception);
        return;
    }
    if (control)
        control->RevealPosition(position);
}

} // namespace

void TWaveControl::InsertFilesIntoActiveWave(const TFileNameList& files, int where)
{
    auto* view = qobject_cast<TWaveView*>(TWaveNotificationCenter::Instance().GetActiveView());
    TWave* destination = view ? view->GetWave() : nullptr;
    const QVector<TFileName> names = files.ToVector();
    if (!destination || names.isEmpty())
        return;
    TRef<TWave> source;
    try {
        source = TWave::OpenAudioFile(names.first(), 0, nullptr, false);
    } catch (const TException& exception) {
        ReportEditError(exception);
        return;
    }
    if (source)
        InsertWholeWave(view->MainControl(), *destination, *source, where, kAudioPastedKind);
}
