#pragma once

#include "audio/metadata/metadata_lines.h"

#include <QByteArray>
#include <QString>

class QPixmap;

// The metadata chunks of a file in readable form: a rich-text description, or text variables. Only reads; the caller's
// thread, with the main thread for the description's colours.

/// Without `items`, appends one bold heading per chunk and one line per value to the text; with them, stores each
/// value under its variable key. `sampleRate` shows the bext time reference as a time. True when the text is not
/// empty afterwards.
bool GetReadableMetaData(const QByteArray& chunks, int sampleRate, QString& text, QPixmap* picture,
                         TMetaDataVariables* items);
