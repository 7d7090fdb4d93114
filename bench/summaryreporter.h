// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace bench {

// One line of the summary table: the median of a benchmark's repetitions and,
// where `reference` names another benchmark of the same run, the ratio of the
// two medians.
struct SummaryRow {
    std::string label;
    std::string benchmark;
    std::string reference;
    // A user counter holding bytes, compared in place of the real time.
    std::string counter;
    // The ratio not to go over; 0 when there is none.
    double goal = 0;
};

// Google Benchmark's console output, then a summary built from the "median"
// aggregates: only medians go into it, so every benchmark it names must be run
// with repetitions.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    explicit SummaryReporter(std::vector<SummaryRow> rows);

    void ReportRuns(const std::vector<Run> &runs) override;

    // Prints the rows as Markdown table lines, each starting with "| " so that
    // bench/run.sh can gather them. False when a median is missing.
    bool printSummary(std::ostream &out) const;

private:
    std::vector<SummaryRow> m_rows;
    std::map<std::string, Run> m_medians;
};

// Runs every registered benchmark and prints the summary of `rows`. Random
// interleaving is on unless the command line turns it off, so that slow drift
// on a busy machine falls on both sides of a ratio alike. Returns main()'s exit
// code.
int runBenchmarks(int argc, char **argv, std::vector<SummaryRow> rows);

} // namespace bench
