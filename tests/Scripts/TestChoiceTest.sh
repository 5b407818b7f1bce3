#!/usr/bin/env bash
# scripts/test over a small project of its own layout (four tests, one of
# them labelled "game", one "loom", one whose program is a target's file), with
# the real cmake, ctest and ninja;
# install-deps, the format check and shellcheck are stubs. Each test's program
# is a file its build writes, so what was built shows. Options ctest refuses
# and a choice of no test end with status 2 before anything is built; -N
# builds nothing; a choice builds only what its tests run; without options
# everything is built and run.
# Usage: TestChoiceTest.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
mkdir -p "$root/scripts" "$work/bin"
ln -s "$source_dir/scripts/test" "$root/scripts/test"
for stub in "$root/scripts/install-deps" "$root/scripts/format" "$work/bin/shellcheck"; do
  printf '#!/bin/sh\nexit 0\n' >"$stub"
  chmod +x "$stub"
done
printf '#!/bin/sh\nexit 0\n' >"$root/pass.sh"
chmod +x "$root/pass.sh"
cat >"$root/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(Choice NONE)
enable_testing()
foreach(name One Two Loom_Three)
  add_custom_command(OUTPUT ${name}.sh COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/pass.sh ${name}.sh)
  add_custom_target(${name} ALL DEPENDS ${name}.sh)
  add_test(NAME ${name} COMMAND sh ${CMAKE_BINARY_DIR}/${name}.sh)
endforeach()
# A test whose program is a file the build makes, named by its target: before
# the build ctest lists no command for it.
add_custom_command(OUTPUT Four.sh COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/pass.sh Four.sh)
add_custom_target(Four ALL DEPENDS Four.sh)
add_executable(Four_program IMPORTED)
set_target_properties(Four_program PROPERTIES IMPORTED_LOCATION ${CMAKE_BINARY_DIR}/Four.sh)
add_test(NAME Four COMMAND Four_program)
set_tests_properties(Two PROPERTIES LABELS game)
set_tests_properties(Loom_Three PROPERTIES LABELS loom)
add_custom_target(game_tests)
add_dependencies(game_tests Two)
add_custom_target(Mirewood)
CMAKE
failures=0

# One case a line: expected status, what stdout or stderr must hold ("-" for
# nothing), the programs built afterwards as folder/name ("-" for none), then
# scripts/test's arguments.
while IFS='|' read -r expected says built arguments; do
  rm -rf "$root/build"
  read -r -a args <<<"$arguments"
  status=0
  PATH="$work/bin:$PATH" DISPLAY=:none "$root/scripts/test" "${args[@]}" >"$work/out" 2>"$work/err" || status=$?
  found=$(cd "$root/build" 2>/dev/null && find . -name '*.sh' | sed 's|^\./||' | sort | tr '\n' ' ')
  problems=()
  [ "$status" -eq "$expected" ] || problems+=("status $status, $expected expected")
  if [ "$says" != - ] && ! grep -qE -- "$says" "$work/out" "$work/err"; then problems+=("no \"$says\""); fi
  [ "${found% }" = "${built/#-/}" ] || problems+=("built: ${found:-nothing}; expected: $built")
  if [ "$expected" -ne 0 ] || [[ " ${args[*]} " == *" -N "* ]]; then
    ! grep -q 'all passed' "$work/out" || problems+=("says all passed")
  elif ! grep -q '^scripts/test: all passed' "$work/out"; then
    problems+=("does not say all passed")
  fi
  if [ ${#problems[@]} -gt 0 ]; then
    echo "FAIL: scripts/test ${args[*]}: $(
      IFS=';'
      echo "${problems[*]}"
    )"
    sed 's/^/  stdout: /' "$work/out" | tail -n 20
    sed 's/^/  stderr: /' "$work/err" | tail -n 20
    failures=$((failures + 1))
  fi
done <<'CASES'
2|choose no test|-|-R NoSuchTest
2|no test|-|-R Two -E Two
2|cannot read a regular expression|-|-R (
2|refuses the options.*foo:3|-|--repeat foo:3
0|Test +#1: One|-|-N
0|-|test/One.sh|-R ^One$
0|-|test/Four.sh|-R ^Four$
0|-|release/Two.sh test/Two.sh|-R Two
0|-|test/Loom_Three.sh tsan/Loom_Three.sh|-L loom
0|-|release/Two.sh test/Four.sh test/Loom_Three.sh test/One.sh test/Two.sh tsan/Loom_Three.sh|
0|-|release/Two.sh test/Four.sh test/Loom_Three.sh test/One.sh test/Two.sh tsan/Loom_Three.sh|-j 2 --output-on-failure
CASES

if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "scripts/test built and ran what the options chose"
