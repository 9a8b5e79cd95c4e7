#pragma once

#include "audio/files/registry/format_choice.h"
#include "base/files/file_format.h"

/// An output format setting as documents hand it to their saving: the format choice, with the extension and the name
/// of the files that it writes. Main thread.
class TAudioFileFormatConfig final : public TAbstractFileFormat {
public:
    TAudioFileFormatConfig() = default;
    explicit TAudioFileFormatConfig(const TFormatChoice& format) : choice(format) {}

    /// The format's extension for output names; the current one when the format accepts it.
    TAString GetExtension() const override;
    QString GetDisplayName() const override;

    TFormatChoice choice;
};
