/*
 * Compares the program's own work with that of a peer and prints, for each measured benchmark, a
 * wall and a processor row with both times, their ratio and the limit. Static TBenchmark objects
 * put themselves on a shared list before main starts; main then sets up an isolated application
 * and runs the rows whose names contain the first argument. The benchmark functions time their
 * work with TimeWork and start other programs with RunProgram. A slow row or a TException makes
 * the exit code a failure, but the remaining rows still run.
 */
#include "benchmark.h"

#include "base/core/exception.h"
#include "qtx/application/gui_application.h"
#include "support/framework/test_application.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kRuns = 3;

// The list is a local static because the TBenchmark objects of other files may be constructed
// before any global of this file; the first call creates it in time.
std::vector<const TBenchmark*>& Benchmarks()
{
    static std::vector<const TBenchmark*> benchmarks;
    return benchmarks;
}

// Adds user and system time. Children count only once they have been waited for, which RunProgram
// does before it returns.
double ProcessorSeconds()
{
    double seconds = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        for (const timeval& time : {usage.ru_utime, usage.ru_stime})
            seconds += time.tv_sec + time.tv_usec * 1e-6;
    }
    return seconds;
}

bool PrintRow(const TBenchmark& benchmark, const char* clock, double ours, double peer)
{
    const bool ok = ours <= peer * benchmark.limit;
    std::printf("%-36s %-9s %10.6f %10.6f %7.2f %7.2f  %s\n", benchmark.name, clock, ours, peer, ours / peer,
                benchmark.limit, ok ? "ok" : "SLOW");
    return ok;
}

bool Run(const TBenchmark& benchmark)
{
    if (!benchmark.run) {
        std::printf("%-36s not measured\n", benchmark.name);
        return true;
    }
    try {
        const QTemporaryDir folder;
        const auto [ours, peer] = benchmark.run(folder.path());
        // Kept in a variable, and the processor row printed before it is tested, so that a slow
        // wall time does not suppress the second row.
        const bool wallOk = PrintRow(benchmark, "wall", ours.wall, peer.wall);
        return PrintRow(benchmark, "processor", ours.processor, peer.processor) && wallOk;
    } catch (const TException& error) {
        std::printf("%-36s FAILED: %s\n", benchmark.name, qPrintable(error.message));
        return false;
    }
}

/// Keeps the user's screen and settings out of the measurements.
void IsolateIn(const QTemporaryDir& home)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        qputenv(variable, home.path().toLocal8Bit());
}

} // namespace

TBenchmark::TBenchmark(const char* name, double limit, TComparison (*run)(const QString& folder))
    : name(name), limit(limit), run(run)
{
    Benchmarks().push_back(this);
}

TTiming TimeWork(const std::function<void()>& work)
{
    // Infinity lets the first run replace both values. The two minima are taken separately, so
    // they may come from different runs.
    TTiming best{HUGE_VAL, HUGE_VAL};
    for (int run = 0; run < kRuns; ++run) {
        const double processorBefore = ProcessorSeconds();
        QElapsedTimer timer;
        timer.start();
        work();
        best.wall = std::min(best.wall, timer.nsecsElapsed() * 1e-9);
        best.processor = std::min(best.processor, ProcessorSeconds() - processorBefore);
    }
    return best;
}

void RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // -1 waits without a time limit. The wait also fails when the program could not be started,
    // for example because it is not installed.
    if (!process.waitForFinished(-1))
        TException::Throw(program + ": " + process.errorString());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        TException::Throw(program + ": " + process.readAllStandardError());
}

int main(int argc, char** argv)
{
    const QTemporaryDir home;
    IsolateIn(home);
    // Documents need the application that the program brings up, with its settings and temporary folders.
    return RunInApplication(argc, argv, MakeApplication<TGuiApplication>, [] {
        // Without an argument this is an empty string, which every name contains, so all rows run.
        const QString wanted = QCoreApplication::arguments().value(1);
        std::setlocale(LC_NUMERIC, "C");
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        std::printf("%-36s %-9s %10s %10s %7s %7s\n", "benchmark", "clock", "ours (s)", "peer (s)", "ratio", "limit");
        bool allOk = true;
        for (const TBenchmark* benchmark : Benchmarks()) {
            if (QString(benchmark->name).contains(wanted))
                allOk &= Run(*benchmark);
        }
        return allOk ? EXIT_SUCCESS : EXIT_FAILURE;
    });
}
