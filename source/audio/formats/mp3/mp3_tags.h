#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class IFile;
struct TFIO_FileProperties;
enum class EFioAttributeAction : int32_t;

// The tags of MP3 files as they travel in the metadata block of the file properties: a chunk "id3 " with the ID3v2
// tags one after the other, and a chunk "id31" with the 128-byte ID3v1 block. Any thread but for the editor.

inline constexpr int kId3v1Size = 128;

/// The tags of the bytes from `start` to `end` of the file: the ID3v2 tags in front of the first frame and an ID3v1
/// block at the end, as a metadata block; empty without tags.
QByteArray ReadMp3Tags(IFile* file, int64_t start, int64_t end);
/// The block of a metadata block laid over an empty one: "TAG", zeros and genre 255.
QByteArray Id3v1BlockOf(const QByteArray& metadata);
/// Whether an ID3v1 block holds anything: a text or a genre other than 0 and 255.
bool Id3v1HasValue(const QByteArray& block);
/// Copies the title, artist and comment of the ID3v1 block into the first, second and sixth text of the properties.
void SetMp3TextsFromId3v1(TFIO_FileProperties& properties);

/// The metadata callback of the MP3 module: asks whether there are tags, reads and sets ID3v1 values, describes them
/// and opens the editor. See EFioAttributeAction.
int32_t Mp3MetadataSettings(uint64_t parentWindowId, TFIO_FileProperties* properties, EFioAttributeAction action,
                            const char* key, QString* value);
