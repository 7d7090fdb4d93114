// SPDX-License-Identifier: MIT
// Parse + build of the magic packet, per address text: the only computation a
// send does before it reaches the system.
#include "bench/summaryreporter.h"
#include "wake/magicpacket.h"

#include <benchmark/benchmark.h>

#include <string_view>

namespace {

void parseAndBuild(benchmark::State &state, std::string_view text)
{
    for (auto _ : state) {
        // Lets the compiler assume the text may have changed, so no call is
        // hoisted out of the loop.
        benchmark::DoNotOptimize(text);
        const auto packet = wake::BuildMagicPacket(wake::ParseHardwareAddress(text));
        benchmark::DoNotOptimize(packet);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // A valid text reads all six pairs; one of the wrong length stops at the
    // length check and builds the all-zero packet.
    for (const auto &[name, text] : {std::pair{"parse+build/valid", "00-1e-ec-0c-d3-13"},
                                     std::pair{"parse+build/wrong-shape", "001eec0cd313"}}) {
        benchmark::RegisterBenchmark(name, parseAndBuild, std::string_view(text))
            ->Repetitions(10)
            ->DisplayAggregatesOnly();
    }
    return bench::runBenchmarks(argc, argv,
                                {{"parse + build, valid text, per address", "parse+build/valid", "", "", 0},
                                 {"parse + build, wrong-shape text, per address", "parse+build/wrong-shape", "", "",
                                  0}});
}
