#!/usr/bin/env bash
# A room's include path reaches only itself and the rooms below it: a unit
# of the room that includes a room above does not build. For each room the
# case gives, a unit including one of the room's own headers must get
# through the preprocessor with the room's include path (so the path and
# the command are sound), and a unit including a header of a room above it
# must fail there, for want of that very file.
#   room_paths_test.sh COMPILER CASE...
# where a CASE is ROOM|INCLUDE_DIRS (:-separated)|OWN_HEADER|HEADER_ABOVE.
set -euo pipefail
compiler=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

preprocess() { # DIRS HEADER: the compiler's messages, false when it fails
  local dirs=$1 header=$2 flags=() dir
  IFS=':' read -ra list <<<"$dirs"
  for dir in "${list[@]}"; do flags+=("-I$dir"); done
  printf '#include "%s"\n' "$header" >"$work/unit.cpp"
  "$compiler" -std=c++20 -fPIC -E "${flags[@]}" "$work/unit.cpp" -o /dev/null 2>&1
}

for case in "$@"; do
  IFS='|' read -r room dirs own above <<<"$case"
  if ! messages=$(preprocess "$dirs" "$own"); then
    echo "FAIL: $room/ does not reach its own $own: $messages" >&2
    exit 1
  fi
  if messages=$(preprocess "$dirs" "$above"); then
    echo "FAIL: a unit of $room/ includes $above, a room above it, and builds" >&2
    exit 1
  fi
  if ! grep -qF "$above: No such file or directory" <<<"$messages"; then
    echo "FAIL: the include of $above in $room/ failed for another reason: $messages" >&2
    exit 1
  fi
done
echo "no room reaches a room above it"
