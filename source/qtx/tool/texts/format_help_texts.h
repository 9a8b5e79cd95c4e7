#pragma once

#include <QString>

/// Rich texts that explain the codes of a date format and of a time format. Main thread.
QString GetDateFormatHelpText();
QString GetTimeFormatHelpText();
