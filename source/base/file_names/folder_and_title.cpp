/*
 * Saves and loads a folder and title inside a named chunk and splits a file name into the two;
 * writing and reading must use the same tags.
 */
#include "base/file_names/folder_and_title.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

void TFolderAndTitle::WriteToStream(TTaggedOutputStream& stream, const char* chunkName, int index) const
{
    const auto chunk = stream.Chunk(chunkName, index);
    stream.WriteQString(title, "Title");
    stream.WriteWideString(folder, "Path");
}

bool TFolderAndTitle::ReadFromStream(TTaggedInputStream& stream, const char* chunkName, int index)
{
    const auto chunk = stream.Chunk(chunkName, index);
    if (!chunk)
        return false;
    title = stream.ReadQString({}, "Title");
    folder = TFileName(stream.ReadWideString(u"", "Path"));
    return true;
}

void SetFolderAndTitle(TFolderAndTitle& record, const TFileName& file)
{
    // The new record is complete before it is assigned, so the file may even be record.folder
    // itself.
    record = {.folder = file.GetParent(), .title = file.GetFileName()};
}
