#pragma once

#include "audio/files/registry/fio_plugin.h"

#include <QByteArrayList>

struct TTagDescriptor;

// The tags of FLAC and Ogg Vorbis files, which both keep them as Vorbis comments ("NAME=value" in UTF-8), mapped to
// and from the tag string block of the file properties. Any thread, but for the tag editor.

/// The fields that the tag editor offers for Vorbis comments, ended by an empty row.
const TTagDescriptor* VorbisCommentFieldTable();

/// The attribute slot of both formats: the emptiness test, getting and setting by the generic keys, the description
/// and, on the main thread, the tag editor.
int32_t VorbisCommentMetadataSettings(uint64_t parentWindowId, TFIO_FileProperties* properties,
                                      EFioAttributeAction action, const char* key, QString* text);

/// Stores the comments of a stream as the metadata block; with no usable comment the block stays as it is.
void VorbisCommentsToTagStrings(TFIO_FileProperties* properties, const QByteArrayList& comments);

/// The comments to write for the metadata block, in its order; a "TITLE" of "%FileName1%" becomes the output's file
/// name without its extension.
QByteArrayList TagStringsToVorbisComments(const TFIO_FileProperties& properties);
