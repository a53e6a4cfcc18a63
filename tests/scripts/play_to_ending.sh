#!/usr/bin/env bash
# The README's main command, non-interactively: from the top of the checkout
# DIR, scripts/play plays the bundled example from a walkthrough to its
# ending. Fails unless the output shows the ending text.
# Usage: play_to_ending.sh DIR
set -euo pipefail
cd "$1"
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
scripts/play --no-pause --script tests/tools/play/ending.in </dev/null 2>&1 | tee "$output"
# The story's ending text, then the plugin's closing line.
ending="你终于走出了迷雾，山脚下村庄的炊烟就在眼前。"
closing="本次大冒险结束。"
if ! grep -A1 -xF "$ending" "$output" | grep -qxF "$closing"; then
  echo "scripts/play did not reach the ending of the example story" >&2
  exit 1
fi
echo "scripts/play reached the ending of the example story"
