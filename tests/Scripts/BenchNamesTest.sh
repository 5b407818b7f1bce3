#!/usr/bin/env bash
# bench/benchmarks.tsv, the names scripts/bench reads a filter against before
# it builds, holds every benchmark of every program as the program lists it
# (--benchmark_list_tests), and nothing else; every goal of bench/goals.tsv is
# one of them; and for each filter of a table bench/filter_match chooses from
# the list what the benchmark library chooses, in a fixture program that
# registers every name of the list as it is printed.
# Usage: BenchNamesTest.sh SOURCE_DIR FILTER_MATCH FIXTURE_PROGRAM PROGRAM...
set -uo pipefail
source_dir=$1
matcher=$2
fixture=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# list FILTER: every program's benchmarks that FILTER chooses, as
# "program<TAB>name" lines, in the programs' order.
list() {
  local program status
  for program in "$@"; do
    status=0
    "$program" --benchmark_list_tests=true --benchmark_filter="$filter" >"$work/listed" 2>"$work/err" || status=$?
    if [ "$status" -ne 0 ]; then
      echo "FAIL: $(basename "$program") --benchmark_filter=$filter ended with status $status: $(cat "$work/err")" >&2
      return 1
    fi
    sed "s|^|$(basename "$program")\t|" "$work/listed"
  done
}

names="$source_dir/bench/benchmarks.tsv"
grep -v '^#' "$names" | sort >"$work/kept"
filter=.
list "$@" | sort >"$work/listed_all" || exit 1
if ! diff -u "$work/kept" "$work/listed_all" >"$work/diff"; then
  echo "FAIL: bench/benchmarks.tsv is not what the programs list (- kept, + listed):"
  tail -n +3 "$work/diff"
  failures=$((failures + 1))
fi

cut -f2 "$work/kept" | sort >"$work/kept_names"
sed -n '/^#/d; s/\t.*//p' "$source_dir/bench/goals.tsv" | sort | comm -23 - "$work/kept_names" >"$work/unknown"
if [ -s "$work/unknown" ]; then
  echo "FAIL: goals of bench/goals.tsv that no program lists: $(tr '\n' ' ' <"$work/unknown")"
  failures=$((failures + 1))
fi

# One filter a line: names with arguments, anchors, the negative form, the
# library's "all", POSIX classes, and filters that choose nothing.
while IFS= read -r filter; do
  "$matcher" "$filter" <"$work/kept_names" | sort >"$work/chosen" || {
    echo "FAIL: filter_match cannot read \"$filter\""
    failures=$((failures + 1))
    continue
  }
  (
    export MW_BENCH_FIXTURE_NAMES="$work/kept_names"
    list "$fixture"
  ) | cut -f2 | sort >"$work/library" || exit 1
  if ! diff -u "$work/chosen" "$work/library" >"$work/diff"; then
    echo "FAIL: for \"$filter\" filter_match and the programs choose differently (- filter_match, + programs):"
    tail -n +3 "$work/diff"
    failures=$((failures + 1))
  fi
done <<'FILTERS'
all
BM_RemarkPlaceInAFullRoom/27
BM_CollapseHint/3/16
/27$
/64$
-Remark
-all
BM_CollapseHint$
BM_RemarkPlaceVsPlainTests$
iterations:[[:digit:]]+/manual_time$
^BM_(Loom|Plain)
-.
FILTERS

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "bench/benchmarks.tsv holds what the programs list, and filters choose from it as the programs do"
