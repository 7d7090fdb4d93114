// SPDX-License-Identifier: MIT
// Parse + build of the magic packet, per address text: the only computation a
// send does before it reaches the system.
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
        auto packet = wake::BuildMagicPacket(wake::ParseHardwareAddress(text));
        // Not const: Google Benchmark 1.9 deprecates DoNotOptimize on a const
        // object, which the compiler may assume unchanged.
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
