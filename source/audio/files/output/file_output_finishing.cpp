/*
 * Brings the output file of a sub-task to its end: the last samples are written, the header or the
 * encoder is completed, the file is closed and checked, and the save object is flushed. Finish
 * decides between the plain and the encoded path and records a failure in `m_discarded`, which
 * AfterCommit reads later.
 */
#include "audio/files/creating/create_audio_file.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/output/file_output_sub_task.h"
#include "audio/files/output/file_output_task.h"
#include "audio/files/registry/fio_plugin.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/files/safe_save.h"
#include "components/dsp/resampling/sample_rate_converter.h"

#include <QCoreApplication>

namespace {

QString Translate(const char* text)
{
    return QCoreApplication::translate("QFile", text);
}

} // namespace

bool TSubTask::Finish(bool complete, bool quiet)
{
    bool keep = complete;
    // The empty block ends the writing and is sent only for a complete output. If it fails, the
    // file is discarded.
    if (complete && !WriteBlock(nullptr, nullptr, 0, nullptr))
        keep = false;
    m_finished = true;
    if (!keep || m_failed)
        m_discarded = true;
    try {
        // An encoder has to be ended even when its output is thrown away, so FinishEncoded runs in
        // both cases. FinishPcm is skipped for discarded output.
        const bool result = Encodes() ? FinishEncoded(!m_discarded, quiet) : !m_discarded && FinishPcm();
        if (!result)
            m_discarded = true;
        return result;
    } catch (const TException& exception) {
        m_owner.ReportException(exception);
    } catch (const std::bad_alloc&) {
        m_owner.ReportException(TException(Translate("Out of memory")));
    }
    m_discarded = true;
    return false;
}

bool TSubTask::FinishPcm()
{
    // TODO(audio): the metadata chunks of a WAV file, with the measurements and the markers to embed.
    const int64_t dataSize = m_writePosition - m_dataStart;
    if (m_header) {
        TFile& disk = *m_header->GetDiskFile();
        if (!FinishOutputAudioFile(*m_header, disk, dataSize, m_framesWritten, nullptr, {}))
            TException::Throw(Translate("The file could not be written completely."));
        // The disk file is taken out of the object so that the result of Close can be checked,
        // since a late write error may appear only there.
        const std::unique_ptr<TFile> closing = m_header->TakeDiskFile();
        m_header.reset();
        if (!closing->Close())
            TException::Throw(Translate("The file could not be written completely."));
    } else if (m_output) {
        if (m_writer && m_fileTypeModule->EndEncoding) {
            // The module completes the header of its container around our samples.
            m_output->WaitForWrites();
            int64_t bytes = 0;
            QString error;
            void* writer = m_writer;
            // Cleared before the call, so that the writer cannot be ended a second time, even if
            // the call throws. FinishEncoded does the same.
            m_writer = nullptr;
            if (m_fileTypeModule->EndEncoding(writer, m_framesWritten, &bytes, &error) != 0) {
                m_owner.ReportWriteError(error, Translate("An error has occurred in the encoder."));
                return false;
            }
        }
        // The module may already have closed the file, hence the check for an open one.
        if (m_output->IsOpen() && !m_output->Close())
            TException::Throw(Translate("The file could not be written completely."));
        m_output.reset();
    }
    // A longer file is accepted, a shorter one is not: with the data starting at 44 and 4000 bytes
    // of it, 4043 bytes fail.
    if (TFile::GetFileSize(m_writePath) < m_dataStart + dataSize)
        TException::Throw(Translate("The file could not be written completely."));
    m_save->Flush();
    return true;
}

bool TSubTask::FinishEncoded(bool keep, bool quiet)
{
    if (!m_writer)
        return false;
    const auto report = [&](const QString& error) {
        if (!quiet)
            m_owner.ReportWriteError(error, Translate("An error has occurred in the encoder."));
    };
    if (keep) {
        QString error;
        // Encodes the frames still waiting in the buffer. A failure only clears `keep`, so that
        // the encoder is still ended below.
        if (!Encode(m_encoderFill, nullptr, nullptr, &error)) {
            report(error);
            keep = false;
        }
        m_encoderFill = 0;
    }
    int64_t bytes = 0;
    QString error;
    void* writer = m_writer;
    m_writer = nullptr;
    // A frame count of -1 tells the module that the output is not kept. A module without
    // EndEncoding counts as ended well.
    const int32_t ended = m_fileTypeModule->EndEncoding
                              ? m_fileTypeModule->EndEncoding(writer, keep ? m_framesWritten : -1, &bytes, &error)
                              : 0;
    if (!keep)
        return false;
    if (ended != 0) {
        report(error);
        return false;
    }
    if (m_output) {
        if (m_output->IsOpen()) {
            m_output->WaitForWrites();
            // The pending writes must be done before the size means anything. An expected size of
            // 0 leaves the file as long as it is.
            if (m_expectedSize > 0 && m_output->GetSize() != m_expectedSize)
                m_output->Resize(m_expectedSize);
            if (!m_output->Close())
                TException::Throw(Translate("The file could not be written completely."));
        }
        m_output.reset();
    }
    if (!TFile::Exists(m_writePath, EPathKind::File))
        TException::Throw(Translate("The file could not be written completely."));
    m_save->Flush();
    return true;
}

void TSubTask::AfterCommit()
{
    if (m_keepMarkerFile || m_discarded)
        return;
    // A marker file of the same name would describe the audio that was there before, so it goes
    // once the new file is in place.
    TFileName markers = m_name;
    markers.SetFileName(m_name.GetFileName(false) + TWString(u".mrk"));
    if (TFile::Exists(markers, EPathKind::File))
        TFile::Remove(markers, true);
}
