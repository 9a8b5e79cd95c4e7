#include "wave/document/marker_side_file.h"

#include "audio/files/registry/file_types.h"
#include "base/files/file.h"

TFileName GetMarkerFileName(const TFileName& audioFile, bool existingOnly)
{
    const TWString extension = audioFile.GetExtension();
    // Any part of a listed extension qualifies, and so does a name without one.
    if (!AudioFileExtensionListW().View().empty() && AudioFileExtensionListW().Find(extension.c_str(), 0, false) < 0)
        return {};
    TFileName name = audioFile;
    name.SetExtension(u"mrk", extension.IsEmpty() ? nullptr : extension.c_str());
    if (existingOnly && !TFile::Exists(name))
        return {};
    return name;
}
