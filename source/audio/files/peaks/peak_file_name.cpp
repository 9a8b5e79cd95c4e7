#include "audio/files/peaks/peak_file_name.h"

TFileName GetPeakFileName(EPeakFileKind kind, const TFileName& audioFile)
{
    // TODO(audio): the independent peak folder, with the audio file's folder below it, while "IndPeakFilePath" is
    // set and that folder exists.
    QString path = audioFile.ToQString();
    while (path.endsWith(QLatin1Char('.')))
        path.chop(1);
    return TFileName(path + (kind == EPeakFileKind::Spectrum ? QStringLiteral(".mpk") : QStringLiteral(".gpk")));
}
