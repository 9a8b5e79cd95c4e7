#include "audio/files/registry/audio_file_format_config.h"

#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_registry.h"

TAString TAudioFileFormatConfig::GetExtension() const
{
    return ChooseFileExtension(extension, choice.fileType, FindFioPluginById(choice.fileType), EFileAccess::Write,
                               choice.encoderBlock);
}

QString TAudioFileFormatConfig::GetDisplayName() const
{
    return GetFileTypeName(choice.fileType, FindFioPluginById(choice.fileType));
}
