#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the benchmarks (preset bench, in build-bench/) and runs them all,
# then prints the summary table with the ratios: parse + build, the send
# against its bare system calls, lanwake's start-up against a minimal Qt
# window, and lanwake.exe's (the win64 build, preset win64 in build-win64/)
# against a bare Win32 window under Wine. The results stay in
# build-bench/results/. Extra arguments go to
# every benchmark (for instance --benchmark_repetitions=50). Exits 1 when a
# goal is missed or a benchmark could not run.
#
# Google Benchmark writes each program's results as JSON; compare.py (from
# libbenchmark-tools) sets the two sides of a ratio against each other, with
# a Mann-Whitney U test of their repetitions, and jq reads the figures out.
# Repetitions are shuffled between the two sides of a ratio
# (BENCHMARK_ENABLE_RANDOM_INTERLEAVING), so that slow spells of a busy
# machine fall on both alike.
#
# Whatever sends, and lanwake itself, runs only inside a network namespace of
# its own, and Wine only with a prefix and server of its own in that
# namespace; where either cannot be had, that row says skipped.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh

need_packages $BUILD_PACKAGES $WINDOWS_PACKAGES libbenchmark-dev libbenchmark-tools python3-scipy jq libx11-dev \
    util-linux iproute2 python3 xvfb x11-utils

cmake --preset bench >/dev/null
cmake --build --preset bench --parallel "$(nproc)"
# lanwake.exe and the bare Win32 window, stripped as the zip ships them
# (bench/win32/CMakeLists.txt).
cmake --preset win64 >/dev/null
cmake --build --preset win64 --parallel "$(nproc)" --target bench_win32

# Debian's Python, which has Debian's SciPy (python3-scipy) for the U test.
compare=/usr/share/benchmark/compare.py
[ -f "$compare" ] || compare=$(dpkg -L libbenchmark-tools | grep '/compare\.py$' | head -n 1)
: "${BENCHMARK_ENABLE_RANDOM_INTERLEAVING:=true}"
export BENCHMARK_ENABLE_RANDOM_INTERLEAVING

build=build-bench
# Kept after the run: compare.py compares two runs' files as well, say from
# before and after a change (compare.py benchmarks OLD.json NEW.json).
results=$build/results
rm -rf "$results"
mkdir -p "$results"
rows=$results/rows
: >"$rows"
missed=0

# Runs one benchmark program, showing its output, its results going to
# $results/NAME.json. A program that could not get its namespace (exit 77)
# or failed gives a row that says so, and no JSON.
run() {
    name=$1
    label=$2
    shift 2
    status=0
    "$@" --benchmark_out="$results/$name.json" --benchmark_out_format=json >"$results/$name.out" 2>&1 ||
        status=$?
    cat "$results/$name.out"
    if [ "$status" -eq 77 ]; then
        echo "| $label | skipped: $(grep -m1 SKIPPED "$results/$name.out" | sed 's/^SKIPPED: //') | | | |" >>"$rows"
    elif [ "$status" -ne 0 ]; then
        echo "| $label | failed (exit $status) | | | |" >>"$rows"
    fi
    [ "$status" -eq 0 ] || { rm -f "$results/$name.json"; missed=1; return 0; }
}

# jq: the median of benchmark $name (its name before any /repeats: and the
# like), times in nanoseconds, and figures as text.
jq_defs='
def ns($unit): . * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[$unit];
def median($name): [.benchmarks[] | select(.aggregate_name == "median" and
    (.run_name == $name or (.run_name | startswith($name + "/"))))][0];
def fixed($d): (pow(10; $d) | round) as $f | (. * $f | round) as $n |
    "\($n / $f | floor)." + ("\($f + $n % $f)" | .[1:]);
def time: if . < 1e3 then "\(fixed(1)) ns"
          elif . < 1e6 then "\(. / 1e3 | fixed(2)) µs"
          else "\(. / 1e6 | fixed(1)) ms" end;
def bytes: "\(. / 1048576 | fixed(1)) MiB";
def goal($ratio; $goal): "≤ \($goal | fixed(2)), " + (if $ratio <= $goal then "met" else "MISSED" end);
'

# Adds a table row without a reference: parse + build.
row_alone() { # label, results, benchmark
    [ -f "$results/$2.json" ] || return 0
    jq -r --arg what "$1" --arg name "$3" "$jq_defs"'
        median($name) as $m |
        if $m == null then "| \($what) | no median for \($name) | | | |"
        else "| \($what) | \($m.real_time | ns($m.time_unit) | time) | | | |" end' "$results/$2.json" >>"$rows"
}

# Notes a goal missed by the row just added.
check_row() {
    if tail -n 1 "$rows" | grep -q 'MISSED\|no median'; then
        missed=1
    fi
}

# Adds a row comparing two medians of time against a goal for their ratio.
# The medians and the U test's p-value are compare.py's.
row_ratio() { # label, results, benchmark, reference, goal
    label=$1 name=$2 ours=$3 reference=$4 goal=$5
    [ -f "$results/$name.json" ] || return 0
    echo "-- compare.py: $ours against $reference"
    /usr/bin/python3 "$compare" -a --no-color --dump_to_json "$results/$name.compare.json" benchmarksfiltered \
        "$results/$name.json" "^$reference" "$results/$name.json" "^$ours"
    jq -r --arg what "$label" --argjson goal "$goal" "$jq_defs"'
        [.[] | select(.aggregate_name == "median")][0] as $m |
        ([.[] | select(.utest.time_pvalue != null)][0].utest.time_pvalue) as $p |
        if $m == null then "| \($what) | no median | | | |"
        else $m.measurements[0] as $x | ($x.real_time_other / $x.real_time) as $ratio |
            "| \($what) | \($x.real_time_other | ns($m.time_unit) | time) | " +
            "\($x.real_time | ns($m.time_unit) | time) | \($ratio | fixed(3)) | \(goal($ratio; $goal))" +
            (if $p == null then "" else "; U test p = \($p | fixed(3))" end) + " |"
        end' "$results/$name.compare.json" >>"$rows"
    check_row
}

# Adds a row comparing two medians of a byte counter against a goal for how
# much more ours may hold, in MiB. compare.py compares no user counters, so
# they are read from the results directly.
row_more() { # label, results, benchmark, reference, goal in MiB, counter
    label=$1 name=$2 ours=$3 reference=$4 goal=$5 counter=$6
    [ -f "$results/$name.json" ] || return 0
    jq -r --arg what "$label" --arg ours "$ours" --arg reference "$reference" --arg counter "$counter" \
        --argjson goal "$goal" "$jq_defs"'
        median($ours)[$counter] as $a | median($reference)[$counter] as $b |
        if $a == null or $b == null then "| \($what) | no median of \($counter) | | | |"
        else (($a - $b) / 1048576) as $more |
            "| \($what) | \($a | bytes) | \($b | bytes) | \($a / $b | fixed(3)), " +
            (if $more < 0 then "−\(-$more | fixed(1))" else "+\($more | fixed(1))" end) + " MiB | " +
            "≤ +\($goal | fixed(1)) MiB, " + (if $more <= $goal then "met" else "MISSED" end) + " |"
        end' "$results/$name.json" >>"$rows"
    check_row
}

run parse "parse + build" "$build/bench/parse_bench" "$@"
run send "SendMagicPacket vs its bare system calls, one LAN" \
    sandbox/in-netns.sh "$build/bench/send_bench" "$@"
run send-lans "SendMagicPacket vs its bare system calls, two LANs" \
    sandbox/in-netns.sh --lans "$build/bench/send_bench" "$@"
run startup "start-up, lanwake vs a minimal window" \
    sandbox/in-netns.sh sandbox/with-xvfb.sh "$build/bench/startup_bench" "$@"
run startup-wine "start-up under Wine, lanwake.exe vs a bare Win32 window" \
    sandbox/in-netns.sh sandbox/with-xvfb.sh bench/wine-startup.sh "$build/bench/startup_bench" \
    build-win64/bench/lanwake.exe build-win64/bench/minimalwindow.exe "$@"

echo
row_alone "parse + build, valid text, per address" parse parse+build/valid
row_alone "parse + build, wrong-shape text, per address" parse parse+build/wrong-shape
row_ratio "SendMagicPacket vs its bare system calls, one LAN" send send/SendMagicPacket send/bare-system-calls 1.10
row_ratio "SendMagicPacket vs its bare system calls, two LANs" send-lans send/SendMagicPacket send/bare-system-calls 1.10
row_ratio "start-up: launch to window mapped" startup start-up/lanwake start-up/minimal-window 1.05
row_more "start-up: resident memory, window up and idle" startup start-up/lanwake start-up/minimal-window 1.0 rss
row_ratio "start-up under Wine: lanwake.exe, launch to window mapped" startup-wine \
    start-up/lanwake.exe start-up/bare-win32-window 1.05
row_more "start-up under Wine: lanwake.exe, resident memory, window up and idle" startup-wine \
    start-up/lanwake.exe start-up/bare-win32-window 1.0 rss

echo
echo "lanwake $(git describe --always --dirty 2>/dev/null || echo '?'), $(date -u +%Y-%m-%d)," \
    "$(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1), Linux $(uname -r)"
echo
echo "| what | lanwake | reference | ratio | goal |"
echo "| --- | --- | --- | --- | --- |"
cat "$rows"
exit "$missed"
