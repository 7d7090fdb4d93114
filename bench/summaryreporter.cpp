// SPDX-License-Identifier: MIT
#include "bench/summaryreporter.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>
#include <utility>

namespace bench {
namespace {

double nanoseconds(const benchmark::BenchmarkReporter::Run &run)
{
    switch (run.time_unit) {
    case benchmark::kNanosecond:
        return run.GetAdjustedRealTime();
    case benchmark::kMicrosecond:
        return run.GetAdjustedRealTime() * 1e3;
    case benchmark::kMillisecond:
        return run.GetAdjustedRealTime() * 1e6;
    case benchmark::kSecond:
        return run.GetAdjustedRealTime() * 1e9;
    }
    return run.GetAdjustedRealTime();
}

std::string format(const char *pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string formatTime(double ns)
{
    if (ns < 1e3)
        return format("%.1f ns", ns);
    if (ns < 1e6)
        return format("%.2f µs", ns / 1e3);
    return format("%.1f ms", ns / 1e6);
}

std::string formatBytes(double bytes) { return format("%.1f MiB", bytes / (1024.0 * 1024.0)); }

} // namespace

SummaryReporter::SummaryReporter(std::vector<SummaryRow> rows)
    // Colour only for a terminal: bench/run.sh keeps the output in a file.
    : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), m_rows(std::move(rows))
{
}

void SummaryReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs)
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
            m_medians.insert_or_assign(run.run_name.function_name, run);
}

bool SummaryReporter::printSummary(std::ostream &out) const
{
    bool complete = true;
    // The value a row compares, in its own unit, and that value as text.
    const auto measure = [this, &complete](const std::string &name,
                                           const std::string &counter) -> std::pair<double, std::string> {
        const auto found = m_medians.find(name);
        if (found == m_medians.end()) {
            complete = false;
            return {0, "no median for " + name};
        }
        if (counter.empty()) {
            const double ns = nanoseconds(found->second);
            return {ns, formatTime(ns)};
        }
        const auto value = found->second.counters.find(counter);
        if (value == found->second.counters.end()) {
            complete = false;
            return {0, "no counter " + counter};
        }
        return {value->second.value, formatBytes(value->second.value)};
    };

    out << '\n';
    for (const SummaryRow &row : m_rows) {
        const auto [ours, oursText] = measure(row.benchmark, row.counter);
        out << "| " << row.label << " | " << oursText << " | ";
        if (row.reference.empty()) {
            out << "| | |\n";
            continue;
        }
        const auto [reference, referenceText] = measure(row.reference, row.counter);
        const bool measured = ours > 0 && reference > 0;
        const double ratio = measured ? ours / reference : 0;
        out << referenceText << " | " << (measured ? format("%.3f", ratio) : "-") << " | ";
        if (row.goal > 0)
            out << format("≤ %.2f", row.goal) << (!measured ? "" : ratio <= row.goal ? ", met" : ", MISSED");
        out << " |\n";
    }
    return complete;
}

int runBenchmarks(int argc, char **argv, std::vector<SummaryRow> rows)
{
    std::vector<char *> args{argv, argv + argc};
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;

    SummaryReporter reporter(std::move(rows));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.printSummary(std::cout) ? 0 : 1;
}

} // namespace bench
