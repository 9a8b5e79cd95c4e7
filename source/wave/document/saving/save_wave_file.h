#pragma once

#include "base/threads/vital_messages.h"
#include "qtx/documents/doc_processing_ref.h"
#include "qtx/documents/doc_types.h"
#include "wave/document/saving/wave_file_writer.h"

#include <QString>
#include <QVector>

#include <memory>

class TAudioFileFormatConfig;
class TScopedWaveTransaction;

/// Finishes a save on the main thread, for the saving thread and for a save on the main thread alike: ends the
/// wave's saving state and, when the save succeeded, its after-save work: the names, the saved version, the changed
/// file list and sample rate, the recent files. A failed save leaves the document modified and under its name.
/// Holds the wave against edits and closing from its making to its end.
class TMessAfterFileSaving final : public TAbstractMainThreadVitalMessage {
public:
    explicit TMessAfterFileSaving(TWave& wave);
    ~TMessAfterFileSaving() override;

    /// The execution.
    void Process() override;

    std::unique_ptr<TScopedWaveTransaction> transaction;
    int rateAtStart = 0;
    QVector<TFileName> filesAtStart;
    QVector<TFileName> writtenFiles;
    /// The written paths joined with "|".
    QString writtenNames;
    /// Of a document that had no file name yet.
    QString displayName;
    int saveKind = 0;
    std::shared_ptr<const TAudioFileFormatConfig> format;
    TDocSessionId documentId;
    bool succeeded = false;

private:
    TDocProcessingRef m_hold;
};

/// Writes a wave into an audio file: over its own file, under another name, or as a copy, channel by channel for a
/// wave made of two mono files saved in place. The save is one entry of the history, "Audio File Rewritten", which
/// becomes the saved version, when the wave then reads the written file. Announces "File saved in %1" through
/// signalOperationDone. With `fromThread` the completion record goes to the main thread, which finishes the save
/// there; otherwise the caller finishes it through the transaction slot, or the procedure ends the transaction.
/// True when every file was written. Failures are reported (refusals only with `reportErrors`) and answered with
/// false; the files and the wave are then as they were. Main thread, or the saving thread.
bool SaveWaveFile(TWave& wave, QWidget* parent, const std::shared_ptr<const TAudioFileFormatConfig>& format,
                  const TFileName& target, TSaveRequest& options, const TSaveProgressFunction& progress,
                  TAudioFileSavingThread* thread, bool fromThread, bool reportErrors,
                  std::unique_ptr<TScopedWaveTransaction>* transactionSlot);

/// "File saved in %1" with the elapsed time: "1 ms" up to 1 ms, "%1 ms" below 100 ms, else a duration.
QString SavedInText(int64_t milliseconds);
