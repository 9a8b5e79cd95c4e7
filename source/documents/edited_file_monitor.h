#pragma once

#include "base/file_names/file_name.h"

#include <QFileInfo>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class TAudioObject;

/// A range of an audio document handed to an external editor, and where it went. A value; main thread.
struct TEditedWaveSegment {
    QString tempFile;                ///< The file being edited; the key of the pending list. Empty until written.
    TFileName folder;                ///< For the temporary files; empty for the application's temporary folder.
    QPointer<TAudioObject> document; ///< Whose frames are written out.
    int64_t start = 0;
    int64_t end = -1; ///< Inclusive; no range when end < start.
    uint64_t channels = 0;
    int64_t version = 0; ///< The owner's content version when the edit began or was last taken back.
    int64_t clipId = 0;  ///< The montage clip whose audio is edited, or 0.
    QString baseName;    ///< For the temporary file names.
    QString title;       ///< Of the document that opens the range inside the program.

    bool HasRange() const { return end >= start; }
};

using TFileBeingModifiedId = int64_t;

Q_DECLARE_METATYPE(TEditedWaveSegment)

/// Watches a temporary file after it changed, polling every 20 ms, and tells once it has kept the same time and size
/// for 0.2 s. Owned by the audio object whose range is being edited. Main thread.
class TEditedFileMonitor : public QObject {
    Q_OBJECT

public:
    /// Starts watching at once; the id comes from a counter of the program.
    explicit TEditedFileMonitor(const TEditedWaveSegment& segment);
    ~TEditedFileMonitor() override;

    TFileBeingModifiedId Id() const { return m_id; }
    const TEditedWaveSegment& Segment() const { return m_segment; }

    /// How long a file must stay as it is.
    static constexpr int64_t kStableNanoseconds = 200'000'000;
    static constexpr int kPollMilliseconds = 20;

signals:
    void signalExternallyEditedFileStableChange(TFileBeingModifiedId id, const TEditedWaveSegment& segment);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void RestartStopwatch();

    TEditedWaveSegment m_segment;
    int64_t m_startNs = 0;
    int64_t m_accumulatedNs = 0;
    int64_t m_lastNs = 0;
    bool m_running = false;
    bool m_changedOnce = false;
    TFileBeingModifiedId m_id = 0;
    std::unique_ptr<QFileInfo> m_lastInfo;
    int m_timerId = 0;
};

/// A new file name in the folder (the application's temporary folder when empty) from the base name, with the
/// extension "wav"; the prefix, when given, goes before the file name part.
TFileName MakeExternalEditFileName(const TFileName& folder, const QString& baseName, const char* prefix);

/// Asks whether a result coming back from the external editor replaces audio that changed since; true for OK.
bool AskImportIntoModifiedDocument(const QString& displayName);

/// Registers the argument types of the monitors' signal for queued connections. Any thread.
void RegisterExternalEditMetaTypes();
