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

std::vector<BenchEntry> &benchRegistry();

struct BenchRegistrar {
    BenchRegistrar(const char *name, std::function<void()> run) { benchRegistry().push_back({name, std::move(run)}); }
};

// A memory figure ("VmHWM:", "VmRSS:") of a process's status, this one's by default, in MiB;
// 0 once the process has gone.
double statusMiB(const char *field, const QString &process = QStringLiteral("self"));
// Peak resident memory of this process so far, in MiB (VmHWM).
double peakMemoryMiB();
// Resident memory of this process now, in MiB (VmRSS).
double residentMemoryMiB();
// Starts a new peak: peakMemoryMiB() is from now on measured from the memory in use now.
void startNewMemoryPeak();
