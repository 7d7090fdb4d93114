#!/bin/sh
# SPDX-License-Identifier: MIT
# What test.sh makes of the files the sanitizers write (its classifier,
# scripts/sanitizer-reports.sh): a run whose only leaks were suppressed is
# clean; a leak nothing suppresses, or UBSan's report, is a fault, also from a
# process whose exit status nobody reads (as here: every status is ignored,
# only the files count).
# usage: reports-test.sh SANITIZER-REPORTS.SH SANITIZER_FAULTS
set -eu
classify=$1
program=$2

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
trap 'exit 130' INT TERM HUP
echo 'leak:lanwake_suppressed_leak' >"$dir/lsan.supp"

failed=0
# faults the program commits | what the classifier must say
while read -r expected faults; do
    case_dir=$dir/$(echo "$faults" | tr ' ' -)
    mkdir "$case_dir"
    # shellcheck disable=SC2086 # one word per fault
    ASAN_OPTIONS="detect_leaks=1:log_path=$case_dir/report" \
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$case_dir/report" \
        LSAN_OPTIONS="suppressions=$dir/lsan.supp" \
        "$program" $faults >/dev/null 2>&1 || true
    if "$classify" "$case_dir/report" >"$case_dir/out" 2>&1; then verdict=clean; else verdict=fault; fi
    files=$(ls "$case_dir" | grep -c '^report\.' || true)
    echo "$faults: $verdict ($files file(s))"
    if [ "$verdict" != "$expected" ]; then
        echo "FAILED: \"$faults\" was taken as $verdict, not $expected" >&2
        cat "$case_dir"/report.* >&2 2>/dev/null || true
        failed=1
    fi
    # A clean verdict on no file at all would prove nothing for the
    # suppressed leak: LeakSanitizer must have written its summary.
    if [ "$faults" = suppressed ] && [ "$files" -eq 0 ]; then
        echo "FAILED: the suppressed leak left no summary: nothing was classified" >&2
        failed=1
    fi
done <<'CASES'
clean none
clean suppressed
fault leak
fault suppressed leak
fault overflow
CASES
exit "$failed"
