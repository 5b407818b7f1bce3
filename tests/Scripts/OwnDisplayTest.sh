#!/usr/bin/env bash
# scripts/own-display has ended its Xvfb when it returns: the server is gone
# and so are the display's socket and lock file, so that the next Xvfb cannot
# take the same number while the old one still removes them. Runs it a few
# times in a row, as the benchmarks do.
# Usage: OwnDisplayTest.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
failures=0
for run in 1 2 3 4 5; do
  # The display, and the server's process id: the command's sibling.
  # shellcheck disable=SC2016 # expanded by the inner shell
  seen=$("$source_dir/scripts/own-display" sh -c 'echo "$DISPLAY" "$(pgrep -P "$PPID" -x Xvfb)"')
  status=$?
  read -r display server <<<"$seen"
  number=${display#:}
  if [ "$status" -ne 0 ] || [ -z "$number" ] || [ -z "$server" ]; then
    echo "FAIL: run $run: status $status, saw \"$seen\""
    failures=$((failures + 1))
    continue
  fi
  if kill -0 "$server" 2>/dev/null; then
    echo "FAIL: run $run: Xvfb ($server) still runs after own-display returned"
    failures=$((failures + 1))
  fi
  for left in "/tmp/.X11-unix/X$number" "/tmp/.X$number-lock"; do
    if [ -e "$left" ]; then
      echo "FAIL: run $run: $left is still there after own-display returned"
      failures=$((failures + 1))
    fi
  done
done
if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "5 passed, 0 failed"
