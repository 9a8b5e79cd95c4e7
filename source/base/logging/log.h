#pragma once

#include <QByteArray>
#include <QLoggingCategory>

// Everything logs through Qt's categories: qCInfo(LogCategoryStartup) << "...". Info is the level for traces. It is
// off until a logging rule switches the category on; warnings are on from the start.

using TLogCategoryAccessor = const QLoggingCategory& (*)();

/// Developer categories are offered in the preferences only with the developer interface switched on.
enum class ELogCategoryList { Standard, Developer };

/// Enters a category in the list shown to the user. Called through DEFINE_LOG_CATEGORY; returns 0.
int RegisterLogCategoryApi(TLogCategoryAccessor accessor, bool developer);

/// An area declares its own categories in a header of its own and defines them in one of its source files:
///     DECLARE_LOG_CATEGORY(LogCategoryRiff);
///     DEFINE_LOG_CATEGORY(LogCategoryRiff, "Log.Riff", Developer);
#define DECLARE_LOG_CATEGORY(accessor) const QLoggingCategory& accessor()

#define DEFINE_LOG_CATEGORY(accessor, name, list)                                                                      \
    Q_LOGGING_CATEGORY(accessor, name, QtWarningMsg)                                                                   \
    [[maybe_unused]] static const int accessor##Registration =                                                         \
        RegisterLogCategoryApi(&accessor, ELogCategoryList::list == ELogCategoryList::Developer)

DECLARE_LOG_CATEGORY(LogCategoryWindowPos);    ///< Positions of windows and dialogs.
DECLARE_LOG_CATEGORY(LogCategoryMemory);       ///< Memory pools and buffers.
DECLARE_LOG_CATEGORY(LogCategoryProcess);      ///< External programs.
DECLARE_LOG_CATEGORY(LogCategoryStartup);      ///< Start-up steps.
DECLARE_LOG_CATEGORY(LogCategoryQuitting);     ///< Shut-down steps.
DECLARE_LOG_CATEGORY(LogCategoryEvents);       ///< Events passing through the application.
DECLARE_LOG_CATEGORY(LogCategoryCommandLine);  ///< Command-line parsing.
DECLARE_LOG_CATEGORY(LogCategoryPaths);        ///< Folders and file selectors.
DECLARE_LOG_CATEGORY(LogCategoryFlow);         ///< Modal dialogs, event pumping, progress.
DECLARE_LOG_CATEGORY(LogCategoryBenchmark);    ///< Timing measurements.
DECLARE_LOG_CATEGORY(LogCategorySystemInfo);   ///< The system-information dump.
DECLARE_LOG_CATEGORY(LogCategoryTemp);         ///< Temporary traces.
DECLARE_LOG_CATEGORY(LogCategoryThreading);    ///< Threads.
DECLARE_LOG_CATEGORY(LogCategoryGenericBench); ///< Benchmarks without a category of their own.
DECLARE_LOG_CATEGORY(LogCategoryGuiTimers);    ///< The rate of the interface timer.
DECLARE_LOG_CATEGORY(LogCategoryFileSystem);   ///< File operations.
DECLARE_LOG_CATEGORY(LogCategoryFileSystemRT); ///< File statistics gathered while streaming.
DECLARE_LOG_CATEGORY(LogCategoryNoGoZone);     ///< See LOG_NO_GO_ZONE.
DECLARE_LOG_CATEGORY(LogCategoryUnexpected);   ///< See LOG_UNEXPECTED.
DECLARE_LOG_CATEGORY(LogCategoryException);    ///< Exceptions.
DECLARE_LOG_CATEGORY(LogCategoryAssert);       ///< See LOG_FAILED_CHECK.

/// "setSizeFromFormat (171)"
QByteArray FormatCodeLocation(const char* function, int line);

// Each marker logs its code location and can be continued like a stream: LOG_NO_GO_ZONE() << "bad kind" << kind;
// The caller then recovers as best it can.

/// A path that is not meant to be reached.
#define LOG_NO_GO_ZONE() qCWarning(LogCategoryNoGoZone).noquote() << FormatCodeLocation(__func__, __LINE__)

/// The same, for a place that could flood the log: it reports once per run.
#define LOG_NO_GO_ZONE_ONCE()                                                                                          \
    for (static QBasicAtomicInt reported = Q_BASIC_ATOMIC_INITIALIZER(0); reported.testAndSetRelaxed(0, 1);)           \
    LOG_NO_GO_ZONE()

/// A situation that is unexpected but handled.
#define LOG_UNEXPECTED() qCWarning(LogCategoryUnexpected).noquote() << FormatCodeLocation(__func__, __LINE__)

/// An internal check that failed.
#define LOG_FAILED_CHECK() qCCritical(LogCategoryAssert).noquote() << FormatCodeLocation(__func__, __LINE__)
