#!/usr/bin/env bash
# Which room of the module may include which: the rooms stand on one
# another, and no include runs back up. The user-interface services stand
# on the database layer alone; the generic rooms (the report engine, the
# controls, the forms, then the search dialogs and the accounting list,
# which know nothing of each other) on those; the maps below the driver,
# the driver below the checks, the checks below the map form, the entry
# point on top of what it starts, and no room of the module includes the
# tools, which stand on all of them; above maps/, no room includes a map's
# own folder. The build keeps the same order (each room's include path
# reaches only the rooms below it); this check names the unit. Each rule
# then proves it can fail: each include it forbids is planted in a copy of
# the tree, and the check must name the unit it was planted in.
#   include_graph_test.sh SOURCE_DIR
set -euo pipefail
source=$1

# room: the rooms its units may not include.
above_generic="maps driver deploy audit mapform host tools"
rules=(
  "db: ui report controls forms search accounting $above_generic"
  "ui: report controls forms search accounting $above_generic"
  "report: controls forms search accounting $above_generic"
  "controls: forms search accounting $above_generic"
  "forms: search accounting $above_generic"
  "search: accounting $above_generic"
  "accounting: search $above_generic"
  "maps: driver deploy audit mapform host tools"
  "driver: audit mapform host tools"
  "deploy: driver audit mapform host tools"
  "audit: mapform host tools"
  "mapform: host tools"
  "host: maps driver audit tools"
)
# A map's folder (maps/abate/, ...) is reached through the map's interface
# and the list of maps: no room above maps/ includes one.
homes=$(cd "$source/maps" && for home in */; do printf 'maps/%s ' "${home%/}"; done)
for i in "${!rules[@]}"; do
  case ${rules[$i]%%:*} in
    driver | audit | mapform | deploy | host) rules[$i]="${rules[$i]} $homes" ;;
  esac
done
rules+=("tools: $homes")

# Prints every include of a tree that breaks a rule (quoted or angled,
# indented or not, by a path from the root or climbing with "../"); false
# when there is one. A search that fails is a failure of the test.
check() {
  local tree=$1 found=0 rule room forbidden status
  for rule in "${rules[@]}"; do
    room=${rule%%:*}
    forbidden=$(echo ${rule#*:} | tr ' ' '|')
    status=0
    grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](\.\./)*($forbidden)/" "$tree/$room" || status=$?
    case $status in
      0) found=1 ;;
      1) ;;
      *) echo "FAIL: cannot search $tree/$room" >&2; exit 2 ;;
    esac
  done
  return $found
}

if ! check "$source"; then
  echo "FAIL: the includes above run back up the rooms" >&2
  exit 1
fi

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
for rule in "${rules[@]}"; do
  room=${rule%%:*}
  cp -r "$source/$room" "$copy/"
done
# Each forbidden room planted in each way an include may be written, into
# a source and a header of the room in turn; the check must name the unit.
ways=('#include "%s/Planted.h"' '  #  include <%s/Planted.h>' '#include "../%s/Planted.h"')
for rule in "${rules[@]}"; do
  room=${rule%%:*}
  units=($(find "$copy/$room" -name '*.cpp' | sort | head -n 1) $(find "$copy/$room" -name '*.h' | sort | head -n 1))
  n=0
  for up in ${rule#*:}; do
    for way in "${ways[@]}"; do
      unit=${units[$((n % ${#units[@]}))]}
      n=$((n + 1))
      cp "$unit" "$unit.kept"
      printf "\n$way\n" "$up" >>"$unit"
      if named=$(check "$copy"); then
        echo "FAIL: an include of $up/ planted in $unit went unnoticed" >&2
        exit 1
      fi
      if ! grep -qF "$unit:" <<<"$named"; then
        echo "FAIL: the include of $up/ planted in $unit was not the one named: $named" >&2
        exit 1
      fi
      mv "$unit.kept" "$unit"
    done
  done
done
echo "every room includes only the rooms below it"
