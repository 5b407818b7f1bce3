#!/usr/bin/env bash
# scripts/bench over three fixture programs, in a copy of the source tree's
# layout whose build is already made (cmake and install-deps do nothing): one
# whose benchmark fails its check in the second of three runs, one that
# aborts, one that passes. Each failure is printed with its reason and marks
# its goal failed; the passing benchmark is measured all the same.
# Usage: BenchRunTest.sh SOURCE_DIR FIXTURE_PROGRAM
set -uo pipefail
source_dir=$1
fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/scripts" "$work/root/bench" "$work/root/build/bench/bin" "$work/bin"
ln -s "$source_dir/scripts/bench" "$work/root/scripts/bench"
printf '#!/bin/sh\nexit 0\n' >"$work/root/scripts/install-deps"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
chmod +x "$work/root/scripts/install-deps" "$work/bin/cmake"
for program in bench_a_flaky bench_b_crash bench_c_steady; do
  touch "$work/root/bench/$program.cpp"
  ln -s "$fixture" "$work/root/build/bench/bin/$program"
done
printf '%s\t2\t%s\n' BM_Crash/iterations:1 aborts BM_Flaky/iterations:1 "fails once" \
  BM_Steady/iterations:1 passes >"$work/root/bench/goals.tsv"

status=0
PATH="$work/bin:$PATH" MW_BENCH_REPETITIONS=3 MW_BENCH_FIXTURE_RUNS="$work/runs" \
  "$work/root/scripts/bench" >"$work/table" 2>"$work/log" || status=$?
failures=0
expect() {
  if ! grep -qF -- "$1" "$work/table"; then
    echo "FAIL: no line \"$1\" in the goal table"
    failures=$((failures + 1))
  fi
}
expect $'BM_Crash/iterations:1\t-\t-\t2\tfailed: bench_b_crash ended with status'
expect $'BM_Flaky/iterations:1\t-\t-\t2\tfailed: run 2 of 3: the check failed on purpose'
expect $'BM_Steady/iterations:1\t1.000\t1.000-1.000\t2\tok'
if [ "$status" -ne 1 ]; then
  echo "FAIL: scripts/bench ended with status $status, 1 expected"
  failures=$((failures + 1))
fi
if [ "$failures" -gt 0 ]; then
  echo "== the goal table"
  cat "$work/table"
  echo "== scripts/bench's log"
  tail -n 40 "$work/log"
  exit 1
fi
echo "scripts/bench reported each failure and measured the rest"
