/*
 * Polls an externally edited file and emits a signal once it has stopped changing. Each difference
 * in time, size or existence restarts the stopwatch, and the first tick that finds enough quiet
 * time stops the timer and emits, so a monitor reports at most once. Two helpers serve the same
 * exchange: one makes the temporary file name, the other asks before changed audio is replaced.
 */
#include "documents/edited_file_monitor.h"

#include "base/files/file.h"
#include "base/time/stopwatch.h"
#include "qtx/application/application.h"
#include "qtx/dialogs/message_boxes.h"

#include <QCoreApplication>
#include <QTimerEvent>

#include <atomic>

namespace {

std::atomic<TFileBeingModifiedId> gLastMonitorId = 0;

} // namespace

void RegisterExternalEditMetaTypes()
{
    qRegisterMetaType<TEditedWaveSegment>("TEditedWaveSegment");
    // The alias needs its own entry although it is a plain integer, because a queued connection
    // looks up argument types by the name spelled in the signal.
    qRegisterMetaType<TFileBeingModifiedId>("TFileBeingModifiedId");
}

// The counter is raised before it is read, so the first id is 1.
TEditedFileMonitor::TEditedFileMonitor(const TEditedWaveSegment& segment)
    : m_segment(segment), m_id(++gLastMonitorId), m_lastInfo(std::make_unique<QFileInfo>(segment.tempFile))
{
    RestartStopwatch();
    m_timerId = startTimer(kPollMilliseconds, Qt::CoarseTimer);
}

TEditedFileMonitor::~TEditedFileMonitor()
{
    if (m_timerId)
        killTimer(m_timerId);
}

void TEditedFileMonitor::RestartStopwatch()
{
    m_startNs = m_lastNs = ProcessClockNanoseconds();
    m_accumulatedNs = 0;
    m_running = true;
    m_changedOnce = true;
}

void TEditedFileMonitor::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QObject::timerEvent(event);
        return;
    }
    // Built anew on each tick, because a QFileInfo may answer from values it has cached.
    const QFileInfo fresh(m_segment.tempFile);
    const bool same = fresh.lastModified() == m_lastInfo->lastModified() && fresh.size() == m_lastInfo->size() &&
                      fresh.exists() == m_lastInfo->exists();
    // A file that changes at 0 and again at 100 ms is reported no earlier than 200 ms after the
    // second change is noticed.
    if (!same) {
        *m_lastInfo = fresh;
        RestartStopwatch();
        return;
    }
    int64_t elapsed = m_accumulatedNs;
    if (m_running) {
        m_lastNs = ProcessClockNanoseconds();
        elapsed += m_lastNs - m_startNs;
    }
    if (elapsed >= kStableNanoseconds) {
        killTimer(m_timerId);
        // Zero means that no timer runs, which keeps the destructor from killing it again.
        m_timerId = 0;
        emit signalExternallyEditedFileStableChange(m_id, m_segment);
    }
}

TFileName MakeExternalEditFileName(const TFileName& folder, const QString& baseName, const char* prefix)
{
    TFileName place = folder;
    if (place.IsEmpty()) {
        place = TApplication::GetEffectiveTempFolder();
        // If the application's folder does not exist either, GetTempName receives an empty folder.
        if (!TFile::Exists(place, EPathKind::Folder))
            place = TFileName();
    }
    const TFileName name = GetTempName(place, TWString(baseName), TWString("wav"));
    if (!prefix || !*prefix)
        return name;
    // The prefix joins the file name and not the path: "a_" and "take.wav" give "a_take.wav" in
    // the same folder.
    return TFileName(name.GetParent(), TWString(QString::fromUtf8(prefix) + name.GetFileName().ToQString()));
}

bool AskImportIntoModifiedDocument(const QString& displayName)
{
    const QString question = QCoreApplication::translate(
        "TAudioObject", "An externally edited audio segment was modified, but \"%1\" was modified since the editor "
                        "was invoked. Are you sure you want to import the change?");
    // Cancel is the default button, and every answer but OK counts as a refusal.
    return AskQuestion(question.arg(displayName), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) ==
           QMessageBox::Ok;
}
