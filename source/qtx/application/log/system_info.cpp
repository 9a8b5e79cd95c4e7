/*
 * Describes the machine as text lines and writes them to the log. LogSystemInfo first checks that
 * logging is on and some category is enabled, then writes the version and system through the
 * default category. The hardware lines, the performance index and the screen report follow on the
 * system info category, so a rule can silence them separately.
 */
#include "qtx/application/log/system_info.h"

#include "base/core/host_system.h"
#include "base/logging/log_rules.h"
#include "base/logging/log_settings.h"
#include "qtx/application/app_startup_info.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/screens.h"

#include <QSysInfo>
#include <QVersionNumber>

#include <cmath>

QString OsVersionText()
{
    // The toolkit's QOperatingSystemVersion knows nothing about Linux.
    const QVersionNumber kernel = QVersionNumber::fromString(QSysInfo::kernelVersion());
    // A missing part reads as -1: kernel "6.8.0-45-generic" gives "Linux 6.8.0", but "6.8" gives
    // "Linux 6.8.-1".
    const auto number = [&](int place) { return place < kernel.segmentCount() ? kernel.segmentAt(place) : -1; };
    return QString("%1 %2.%3.%4").arg(QString("Linux")).arg(number(0)).arg(number(1)).arg(number(2));
}

QStringList BuildSystemInfoLines()
{
    // Binary gigabytes: 33,500,000,000 bytes are 31.2 of them, shown as 31.
    constexpr double kGigabyte = 1 << 30;
    const THardwareInfo& hardware = QueryHardwareInfo();
    return {
        "*** SYSTEM INFO ***",
        OsVersionText(),
        QString("Cache Line Size: %1").arg(hardware.cacheLineSize),
        QString("Physical Cores: %1").arg(hardware.physicalCores),
        QString("Logical Cores: %1").arg(hardware.logicalProcessors),
        QString("CPU Packages: %1").arg(hardware.packages),
        QString("RAM: %1 GB").arg(std::lround(double(hardware.memoryBytes) / kGigabyte)),
    };
}

void LogSystemInfo(const TGuiApplication& application, double dspPerformanceIndex)
{
    if (!LoggingSettings().logging || GetInfoEnabledLogCategoryNames(true, application.IsDeveloperUi()).isEmpty())
        return;

    // Without noquote the stream would put the text in quotation marks.
    qInfo().noquote() << application.GetStartupInfo().versionText;
    qInfo() << "Operating System:" << OsVersionText();
    if (LoggingSettings().diagExtreme)
        qInfo() << "*** Extreme Logging";

    for (const QString& line : BuildSystemInfoLines())
        qCInfo(LogCategorySystemInfo) << line;
    qCInfo(LogCategorySystemInfo) << "DSP Performance Index:" << dspPerformanceIndex << Qt::endl;
    LogScreenReport(application);
}
