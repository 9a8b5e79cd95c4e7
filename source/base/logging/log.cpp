/*
 * Defines the general log categories and the code location that the LOG_ markers print. Each
 * definition yields an accessor function and a static integer whose initialiser enters that
 * accessor in the standard or the developer list, so the lists fill during static initialisation.
 * A category starts with warnings on and info off.
 */
#include "base/logging/log.h"

DEFINE_LOG_CATEGORY(LogCategoryWindowPos, "Log.WindowPos", Standard);
DEFINE_LOG_CATEGORY(LogCategoryMemory, "Log.Memory", Standard);
DEFINE_LOG_CATEGORY(LogCategoryProcess, "Log.Process", Standard);
DEFINE_LOG_CATEGORY(LogCategoryStartup, "Log.Startup", Standard);
DEFINE_LOG_CATEGORY(LogCategoryQuitting, "Log.Quitting", Standard);
DEFINE_LOG_CATEGORY(LogCategoryEvents, "Log.Events", Standard);
DEFINE_LOG_CATEGORY(LogCategoryCommandLine, "Log.CommandLine", Standard);
DEFINE_LOG_CATEGORY(LogCategoryPaths, "Log.Paths", Standard);
DEFINE_LOG_CATEGORY(LogCategoryFlow, "Log.Flow", Standard);
DEFINE_LOG_CATEGORY(LogCategoryBenchmark, "Log.Benchmark", Standard);
DEFINE_LOG_CATEGORY(LogCategorySystemInfo, "Log.SystemInfo", Standard);
DEFINE_LOG_CATEGORY(LogCategoryTemp, "Log.Temp", Developer);
DEFINE_LOG_CATEGORY(LogCategoryThreading, "Log.Threading", Developer);
// The name, not the accessor, is what rules match: a rule for "Log.*" leaves this category alone
// because it starts with "Bench.".
DEFINE_LOG_CATEGORY(LogCategoryGenericBench, "Bench.Generic", Developer);
DEFINE_LOG_CATEGORY(LogCategoryGuiTimers, "Log.GuiTimers", Developer);
DEFINE_LOG_CATEGORY(LogCategoryFileSystem, "Log.FileSystem", Developer);
DEFINE_LOG_CATEGORY(LogCategoryFileSystemRT, "Log.FileSystemRT", Developer);
DEFINE_LOG_CATEGORY(LogCategoryNoGoZone, "Log.NoGoZone", Developer);
DEFINE_LOG_CATEGORY(LogCategoryUnexpected, "Log.Unexpected", Developer);
DEFINE_LOG_CATEGORY(LogCategoryException, "Log.Exception", Developer);
DEFINE_LOG_CATEGORY(LogCategoryAssert, "Log.Assert", Developer);

QByteArray FormatCodeLocation(const char* function, int line)
{
    return QByteArray(function) + " (" + QByteArray::number(line) + ')';
}
