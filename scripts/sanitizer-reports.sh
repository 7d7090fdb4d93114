#!/bin/sh
# SPDX-License-Identifier: MIT
# Reads the files the sanitizers wrote (log_path=PREFIX gives PREFIX.PID), and
# shows those that report a fault. Exits 1 if there is one, 0 otherwise.
#
#   sanitizer-reports.sh PREFIX
#
# Not every file is a report: a process whose leaks were all suppressed still
# writes LeakSanitizer's summary of the suppressions it used,
#
#   -----------------------------------------------------
#   Suppressions used:
#     count      bytes template
#         1       1032 libdbus-1.so
#   -----------------------------------------------------
#
# That block is bookkeeping. Whatever else a file holds is a fault, whether
# the sanitizers' words for it are known here or not.
set -eu
prefix=$1

faults=0
for file in "$prefix".*; do
    [ -f "$file" ] || continue
    rest=$(awk '
        inside && /^-+$/ { inside = 0; next }
        inside && (/^ *count +bytes +template *$/ || /^ *[0-9]+ +[0-9]+ +[^ ]/) { next }
        inside { print; next }
        rule { rule = 0; if (/^Suppressions used:$/) { inside = 1; next } print "-----" }
        /^-+$/ { rule = 1; next }
        NF { print }
        END { if (rule) print "-----" }
    ' "$file")
    if [ -n "$rest" ]; then
        echo "-- $file"
        cat "$file"
        faults=$((faults + 1))
    fi
done
[ "$faults" -eq 0 ]
