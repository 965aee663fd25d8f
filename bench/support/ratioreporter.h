#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The console table, and the figures kept (the median, with repetitions)
// to set a measured path beside its raw baseline of the same run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    void printRatio(const char *what,
                    const std::string &measured,
                    const std::string &raw,
                    const char *goal) const
    {
        const auto a = m_times.find(measured);
        const auto b = m_times.find(raw);
        if (a == m_times.end() || b == m_times.end() || b->second <= 0)
            return;
        std::printf("%-32s %6.2fx the raw read (%s / %s)  %s\n",
                    what,
                    a->second / b->second,
                    measured.c_str(),
                    raw.c_str(),
                    goal);
    }

private:
    std::map<std::string, double> m_times;
};

// Runs the registered benchmarks taking turns, so that a change of the
// machine's load in the run weighs on all alike, then prints the ratios.
template<typename Ratios>
int runInterleaved(int argc, char **argv, Ratios &&printRatios)
{
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
