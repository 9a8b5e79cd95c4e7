#pragma once

#include <QMetaType>

/// The type of a line in a log.
enum ELogMessType : int { eLogInfo = 0, eLogWarning = 1, eLogError = 2, eLogCritical = 3 };

Q_DECLARE_METATYPE(ELogMessType)
