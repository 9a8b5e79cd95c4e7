#pragma once

#include "base/file_names/file_name.h"

class QWidget;

// Each returns an empty name when the user cancels. Main thread.

/// `flags` are EPictureFormat bits.
TFileName ChoosePicture(QWidget* parent, const TFileName& defaultFile, unsigned flags);
/// The folder is remembered under the context, or under "TextFile" when that is empty.
TFileName ChooseTextFile(QWidget* parent, const QByteArray& context, bool withCsv);
/// Asks for a name and writes the text in UTF-8; a failure is shown and gives an empty name too. `folder` is where the
/// dialog starts, and receives the chosen one.
TFileName SaveTextFile(QWidget* parent, TFileName& folder, const QString& text, const char* configName);
TFileName GetPathFromUser(QWidget* parent, const TFileName& folder, const QString& caption);
