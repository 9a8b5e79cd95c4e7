#pragma once

#include <QString>

class TFileName;

/// The texts that several operations of the file layer show.
namespace FileMessages {

QString CannotOpen(const TFileName& path);
QString CannotCopy();
QString CannotDelete();
QString CannotRename();
QString CannotWrite(const TFileName& path, qint64 requested, qint64 written);

/// Why a file could not be opened or created, judged from its name and its folder.
QString ExplainOpenFailure(const TFileName& path, bool creating);

/// Throws the message if asked to report; false otherwise.
bool Fail(bool report, const QString& message);

} // namespace FileMessages
