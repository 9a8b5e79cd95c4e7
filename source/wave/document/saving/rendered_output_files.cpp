/*
 * Moves a finished rendering from its temporary name to its final one: first the audio file, then
 * the marker file, then both peak files. The order matters, since the side files may only change
 * once the audio they describe is in place.
 */
#include "wave/document/saving/rendered_output_files.h"

#include "audio/files/peaks/peak_file_name.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "wave/document/marker_side_file.h"

#include <QCoreApplication>

namespace {

QString RenameFailedText()
{
    return QCoreApplication::translate("TSonarixApplication",
                                       "The file could not be renamed. Make sure that the disk is not write-protected "
                                       "and that the file is not already opened.");
}

/// The marker file name whatever exists; empty for a file that cannot have one.
TFileName MarkerFileOf(const TFileName& audioFile)
{
    return GetMarkerFileName(audioFile, false);
}

} // namespace

bool MoveRenderedOutputIntoPlace(const TFileName& temporary, const TFileName& final)
{
    if (temporary.ToQString() == final.ToQString())
        return true;
    if (!TFile::Exists(temporary) || !TFile::Rename(temporary, final, false, false)) {
        TException::ThrowUnless(true, RenameFailedText());
        return false;
    }

    bool succeeded = true;
    const TFileName temporaryMarkers = MarkerFileOf(temporary), finalMarkers = MarkerFileOf(final);
    // An output without markers leaves the target's marker file alone. Names that differ only in
    // extension, such as "take.wav" and "take.aif", share "take.mrk", so there is nothing to
    // rename.
    if (!temporaryMarkers.IsEmpty() && !finalMarkers.IsEmpty() &&
        temporaryMarkers.ToQString() != finalMarkers.ToQString() && TFile::Exists(temporaryMarkers) &&
        !TFile::Rename(temporaryMarkers, finalMarkers, false, false)) {
        TException::ThrowUnless(true, RenameFailedText());
        succeeded = false;
    }

    for (const EPeakFileKind kind : {EPeakFileKind::Waveform, EPeakFileKind::Spectrum}) {
        const TFileName from = GetPeakFileName(kind, temporary), to = GetPeakFileName(kind, final);
        // Peaks are a cache: what cannot follow the audio is dropped and built again from it.
        if (!TFile::Exists(from) || !TFile::Rename(from, to, false, false)) {
            TFile::Remove(from, false);
            TFile::Remove(to, false);
        }
    }
    // False here means that only the markers failed: the audio is already in place, and peak
    // failures do not count.
    return succeeded;
}
