#pragma once

#include <QStringList>

#include <functional>

/// In seconds. The processor time counts all threads and child processes, and suffers less from a busy machine.
struct TTiming {
    double wall = 0;
    double processor = 0;
};

struct TComparison {
    TTiming ours;
    TTiming peer;
};

/// Defining a static object of this class adds a row. The row is "ok" when our time is at most limit times the peer's.
/// Without a function the row is printed as not measured. The function receives an empty folder for its files, and
/// throws TException when it cannot measure.
struct TBenchmark {
    TBenchmark(const char* name, double limit, TComparison (*run)(const QString& folder));

    const char* name;
    double limit;
    TComparison (*run)(const QString& folder);
};

/// The best of a few runs.
TTiming TimeWork(const std::function<void()>& work);

/// Runs another program to its end. Throws TException when it fails.
void RunProgram(const QString& program, const QStringList& arguments);
