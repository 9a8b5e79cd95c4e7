#pragma once

class QByteArray;
class TFileName;

/// Replaces the ID3 tags of an MP3 file by those of a metadata block ("id3 " and "id31") without touching its audio
/// bytes: the new file is written beside the old one and then takes its name. True when the file was rewritten; false
/// when it holds no MPEG audio or the update failed, which is then reported to the user. Main thread.
bool UpdateMp3Tags(const TFileName& file, const QByteArray& metadata);
