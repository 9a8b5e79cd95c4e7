/*
 * Holds the process-wide logging settings and transfers them from and to QSettings. Reading fills
 * the shared object first and then installs the message handler, which consults these values for
 * the messages it routes.
 */
#include "base/logging/log_settings.h"

#include "base/logging/log_message_handler.h"

#include <QSettings>

namespace {

// Accepts a boolean or a number: "true" gives 1 and "2" gives 2, while "0", "false" and unreadable
// text all give -1.
int ErrorLoggingLevel(const QVariant& stored)
{
    if (stored.toString() == QLatin1String("true"))
        return 1;
    const int level = stored.toInt();
    return level != 0 ? level : -1;
}

} // namespace

TLoggingSettings& LoggingSettings()
{
    // Never destroyed: static destructors log too.
    static auto* const settings = new TLoggingSettings;
    return *settings;
}

void ReadLoggingSettings(QSettings* settings, void (*afterwards)())
{
    TLoggingSettings& values = LoggingSettings();
    values.logging = settings->value("logging", false).toBool();
    values.logWindow = settings->value("logWindow", true).toBool();
    values.logExternal = settings->value("logExternal", false).toBool();
    values.logRules = settings->value("LogRules").toByteArray();
    values.diagExtreme = values.logging && settings->value("diagExtreme", false).toBool();
    values.diagCode1 = settings->value("diagCode1").toString();
    values.diagCode2 = settings->value("diagCode2").toString();
    // A missing key leaves the level as it was instead of turning it into -1.
    if (const QVariant level = settings->value("errorLogging"); level.isValid())
        values.errorLogging = ErrorLoggingLevel(level);

    InstallLogMessageHandler();
    if (afterwards)
        afterwards();
}

// Leaves out errorLogging and both diagCode values, so what is stored under those keys stays
// untouched.
void WriteLoggingSettings(QSettings* settings)
{
    const TLoggingSettings& values = LoggingSettings();
    settings->setValue("logging", values.logging.load());
    settings->setValue("logWindow", values.logWindow.load());
    settings->setValue("logExternal", values.logExternal.load());
    settings->setValue("LogRules", values.logRules);
    settings->setValue("diagExtreme", values.diagExtreme.load());
}
