#pragma once
// Benchmarks register themselves by name; `brisklane_bench [name...]` runs them (all by
// default) and each prints its own figures. Traffic goes to 127.0.0.1 only.
#include <QString>
#include <functional>
#include <vector>

struct BenchEntry {
    const char *name;
    std::function<void()> run;
};

std::vector<BenchEntry> &BenchRegistry();

struct BenchRegistrar {
    BenchRegistrar(const char *name, std::function<void()> run) { BenchRegistry().push_back({name, std::move(run)}); }
};

// A memory figure ("VmHWM:", "VmRSS:") of a process's status, this one's by default, in MiB;
// 0 once the process has gone.
double StatusMiB(const char *field, const QString &process = QStringLiteral("self"));
// Peak resident memory of this process so far, in MiB (VmHWM).
double PeakMemoryMiB();
// Resident memory of this process now, in MiB (VmRSS).
double ResidentMemoryMiB();
// Starts a new peak: PeakMemoryMiB() is from now on measured from the memory in use now.
void StartNewMemoryPeak();
