#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the benchmarks in build-bench/ and runs them all, then prints the
# summary table with the ratios: parse + build, the send against its bare
# system calls, and lanwake's start-up against a minimal Qt window. Extra
# arguments go to every benchmark (for instance --benchmark_repetitions=50).
# Whatever sends, and lanwake itself, runs only inside a network namespace of
# its own; where none can be made, that row says skipped.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh

need_packages $BUILD_PACKAGES libbenchmark-dev libx11-dev util-linux iproute2 xvfb

build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DLANWAKE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"

rows=$(mktemp)
trap 'rm -f "$rows"' EXIT

# Runs one benchmark program, showing its output, and keeps its summary rows.
# A program that could not get its namespace (exit 77) gives a skipped row.
bench() {
    label=$1
    shift
    status=0
    "$@" >"$rows.out" 2>&1 || status=$?
    cat "$rows.out"
    if [ "$status" -eq 77 ]; then
        echo "| $label | skipped: $(grep -m1 SKIPPED "$rows.out" | sed 's/^SKIPPED: //') | | | |" >>"$rows"
    elif [ "$status" -ne 0 ]; then
        echo "| $label | failed (exit $status) | | | |" >>"$rows"
    else
        grep '^| ' "$rows.out" >>"$rows"
    fi
    rm -f "$rows.out"
}

bench "parse + build" "$build/bench/parse_bench" "$@"
bench "SendMagicPacket vs its bare system calls" \
    sandbox/in-netns.sh "$build/bench/send_bench" "$@"
bench "start-up, lanwake vs a minimal window" \
    sandbox/in-netns.sh sandbox/with-xvfb.sh "$build/bench/startup_bench" "$@"

echo
echo "lanwake $(git describe --always --dirty 2>/dev/null || echo '?'), $(date -u +%Y-%m-%d)," \
    "$(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1), Linux $(uname -r)"
echo
echo "| what | lanwake | reference | ratio | goal |"
echo "| --- | --- | --- | --- | --- |"
cat "$rows"
