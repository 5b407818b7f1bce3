#!/usr/bin/env bash
# scripts/bench over five fixture programs, in a copy of the source tree's
# layout whose build is already made (cmake and install-deps do nothing): one
# whose benchmark fails its check in the second of three runs, one that
# aborts, one that passes, one that needs a display (the run has none) and one
# without a goal. Each failure is printed with its reason and marks its goal
# failed; the passing benchmarks are measured all the same, the one without a
# goal shown without a verdict. Then a filter the benchmark library reads
# (POSIX classes) chooses two of them, and so does its negative form.
# Usage: BenchRunTest.sh SOURCE_DIR FIXTURE_PROGRAM
set -uo pipefail
source_dir=$1
fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/scripts" "$work/root/bench" "$work/root/build/bench/bin" "$work/bin"
ln -s "$source_dir/scripts/bench" "$source_dir/scripts/own-display" "$work/root/scripts/"
ln -s "$source_dir/bench/filter_match.cpp" "$work/root/bench/"
printf '#!/bin/sh\nexit 0\n' >"$work/root/scripts/install-deps"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
chmod +x "$work/root/scripts/install-deps" "$work/bin/cmake"
for program in bench_a_flaky bench_b_crash bench_c_steady bench_d_display bench_e_plain; do
  touch "$work/root/bench/$program.cpp"
  ln -s "$fixture" "$work/root/build/bench/bin/$program"
done
printf '%s\t%s\n' bench_a_flaky BM_Flaky/iterations:1 bench_b_crash BM_Crash/iterations:1 bench_c_steady \
  BM_Steady/iterations:1 bench_d_display BM_Display/iterations:1 bench_e_plain BM_Plain/iterations:1 \
  >"$work/root/bench/benchmarks.tsv"
printf '%s\t2\t%s\n' BM_Crash/iterations:1 aborts BM_Flaky/iterations:1 "fails once" \
  BM_Steady/iterations:1 passes BM_Display/iterations:1 "needs a display" >"$work/root/bench/goals.tsv"

failures=0
# bench [FILTER]: runs scripts/bench without a display; sets status.
bench() {
  rm -f "$work/runs"
  status=0
  env -u DISPLAY PATH="$work/bin:$PATH" MW_BENCH_REPETITIONS=3 MW_BENCH_FIXTURE_RUNS="$work/runs" \
    "$work/root/scripts/bench" "$@" >"$work/table" 2>"$work/log" || status=$?
}
# expect STATUS LINE...: each LINE (an extended regular expression) matches a
# whole line of the goal table, and the table has no other line.
expect() {
  local wanted=$1 line
  shift
  if [ "$status" -ne "$wanted" ]; then
    echo "FAIL: scripts/bench ended with status $status, $wanted expected"
    failures=$((failures + 1))
  fi
  for line in "$@"; do
    if ! grep -qxE -- "$line" "$work/table"; then
      echo "FAIL: no line \"$line\" in the goal table"
      failures=$((failures + 1))
    fi
  done
  if [ "$(wc -l <"$work/table")" -ne $# ]; then
    echo "FAIL: $(wc -l <"$work/table") lines in the goal table, $# expected"
    failures=$((failures + 1))
  fi
  if [ "$failures" -gt 0 ]; then
    echo "== the goal table"
    cat "$work/table"
    echo "== scripts/bench's log"
    tail -n 40 "$work/log"
    exit 1
  fi
}
number='[0-9.e+-]+'
bench
expect 1 $'BM_Crash/iterations:1\t-\t-\t2\tfailed: bench_b_crash ended with status [0-9]+ in run 1 of 3' \
  $'BM_Flaky/iterations:1\t-\t-\t2\tfailed: run 2 of 3: the check failed on purpose' \
  $'BM_Steady/iterations:1\t1.000\t1.000-1.000\t2\tok' \
  $'BM_Display/iterations:1\t1.000\t1.000-1.000\t2\tok' \
  "BM_Plain/iterations:1"$'\t'"$number ns"$'\t'"$number-$number ns"$'\t-\tno goal'
bench '[[:upper:]]_(Steady|Plain)/'
expect 0 $'BM_Steady/iterations:1\t1.000\t1.000-1.000\t2\tok' \
  "BM_Plain/iterations:1"$'\t'"$number ns"$'\t'"$number-$number ns"$'\t-\tno goal'
bench '-Flaky|Crash|Display'
expect 0 $'BM_Steady/iterations:1\t1.000\t1.000-1.000\t2\tok' \
  "BM_Plain/iterations:1"$'\t'"$number ns"$'\t'"$number-$number ns"$'\t-\tno goal'
echo "scripts/bench reported each failure, measured the rest and kept to the filter"
