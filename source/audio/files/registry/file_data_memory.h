#pragma once

#include "audio/values/file_type.h"

#include <QByteArray>

// The encoder settings and metadata that a format had when the user last left it in a format dialog. They last until
// the program ends. Main thread.

enum class EFormatDataKind : int32_t { Attributes = 0, Encoder = 1 };

struct TFileDataMemory {
    QByteArray data;
    int32_t extra = 0;              ///< The depth code that went with an encoder block.
    EFileType id = EFileType::None; ///< The file type of attributes, the encoding of an encoder block.
    EFormatDataKind kind = EFormatDataKind::Attributes;
};

/// Replaces the block of the same id and kind.
void RememberFormatData(const QByteArray& data, int32_t extra, EFileType id, EFormatDataKind kind);
/// Null when there is none.
const TFileDataMemory* FindFormatData(EFileType id, EFormatDataKind kind);
