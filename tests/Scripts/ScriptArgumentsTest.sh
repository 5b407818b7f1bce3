#!/usr/bin/env bash
# Each script a person runs answers --help with its usage and refuses an
# argument it cannot use with status 2, before it installs or builds anything;
# the arguments it can use get past that check. The scripts run from a copy of
# the source tree's layout whose scripts/install-deps is a stub; it and the
# programs the scripts call first (cmake, the package tools, git, Xvfb, ...)
# note their call and fail.
# Usage: ScriptArgumentsTest.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/root/scripts"
stub() {
  printf '#!/bin/sh\necho %s >>"%s/called"\nexit 99\n' "$(basename "$1")" "$work" >"$1"
  chmod +x "$1"
}
for tool in cmake ctest ninja dpkg-query apt-get sudo git clang-format Xvfb shellcheck; do
  stub "$work/bin/$tool"
done
for script in "$source_dir"/scripts/*; do
  ln -s "$script" "$work/root/scripts/"
done
rm "$work/root/scripts/install-deps"
stub "$work/root/scripts/install-deps"
ln -s "$source_dir/bench" "$source_dir/fuzz" "$work/root/"
export PATH="$work/bin:$PATH"
unset MW_BENCH_REPETITIONS
failures=0

# Runs scripts/NAME with the arguments: sets status and called (the stubs run).
run() {
  rm -f "$work/called"
  local script="$work/root/scripts/$1"
  [ "$1" != install-deps ] || script="$source_dir/scripts/install-deps"
  "$script" "${@:2}" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  called=$(sort -u "$work/called" 2>/dev/null | tr '\n' ' ')
}
fail() {
  echo "FAIL: scripts/$*"
  sed 's/^/  stdout: /' "$work/out"
  sed 's/^/  stderr: /' "$work/err"
  failures=$((failures + 1))
}

for script in play test bench fuzz format install-deps own-display run-test; do
  run "$script" --help
  if [ "$status" -ne 0 ] || ! grep -q "^usage: scripts/$script" "$work/out" || [ -n "$called" ]; then
    fail "$script --help: status $status, called: ${called:-nothing}"
  fi
done

# One case a line: the script, then its arguments.
while read -r -a refused; do
  run "${refused[@]}"
  if [ "$status" -ne 2 ] || ! grep -q "^usage: scripts/${refused[0]}" "$work/err" || [ -n "$called" ]; then
    fail "${refused[*]}: status $status (2 expected), called: ${called:-nothing}"
  fi
done <<'CASES'
play --debug
play extra
test bogus
test --bogus
test -R
bench --list
bench a b
bench (
bench NoGoalIsNamedSo
bench (?i)remark
bench \d
bench BM_CollapseHint$
bench BM_RemarkPlaceVsPlainTests$
bench -.
fuzz abc
fuzz 0
fuzz 2147483648
fuzz 4294967296
fuzz 99999999999999999999
fuzz 10 fuzz_no_such_target
fuzz 10 ../fuzz/fuzz_image
format --fix
format --check extra
install-deps now
own-display
own-display --bogus
run-test
run-test --bogus
CASES

# Arguments a script takes: past the check it calls the first stub named.
while read -r -a line; do
  first=${line[0]}
  taken=("${line[@]:1}")
  run "${taken[@]}"
  if [ "$status" -eq 2 ] || [[ " $called" != *" $first "* ]]; then
    fail "${taken[*]}: status $status, called: ${called:-nothing} ($first expected)"
  fi
done <<'CASES'
install-deps play -debug /LowPerformance
install-deps test --long -R Nucleus -j4 --output-on-failure -L game -j 3 -N
install-deps test -R Nucleus --long
install-deps bench BM_Text
install-deps bench
install-deps bench BM_RemarkPlaceInAFullRoom
install-deps bench [[:upper:]]_TextRender
install-deps bench BM_RemarkPlaceInAFullRoom/27
install-deps bench BM_CollapseHint/3/16
install-deps bench /27$
install-deps bench /64$
install-deps bench -Remark
install-deps fuzz 5 fuzz_image
install-deps fuzz 2147483647 fuzz_image
install-deps fuzz
dpkg-query install-deps
git format --check
Xvfb own-display true
CASES
run run-test true
[ "$status" -eq 0 ] || fail "run-test true: status $status"

if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every script's arguments checked"
