#!/usr/bin/env bash
# Which room of the module may include which: the rooms stand on one
# another, and no include runs back up. The maps stand below the driver,
# the driver below the checks, the checks below the map form, and only the
# tools stand on the tools. Each rule then proves it can fail: an include
# it forbids is planted in a copy of the tree, and the check must name it.
#   include_graph_test.sh SOURCE_DIR
set -euo pipefail
source=$1

# room: the rooms its units may not include.
rules=(
  "maps: driver audit mapform tools"
  "driver: audit mapform tools"
  "audit: mapform tools"
  "mapform: tools"
  "deploy: driver audit mapform tools"
  "db: maps driver audit mapform tools"
  "report: maps driver audit mapform tools"
  "forms: maps driver audit mapform tools"
  "search: maps driver audit mapform tools"
  "controls: maps driver audit mapform tools"
  "accounting: maps driver audit mapform tools"
  "host: maps driver audit tools"
)

# Prints every include of a tree that breaks a rule; false when there is one.
check() {
  local tree=$1 found=0 rule room forbidden
  for rule in "${rules[@]}"; do
    room=${rule%%:*}
    forbidden=$(echo ${rule#*:} | tr ' ' '|')
    if grep -rnE --include='*.cpp' --include='*.h' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($forbidden)/" \
         "$tree/$room"; then
      found=1
    fi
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
for rule in "${rules[@]}"; do
  room=${rule%%:*}
  unit=$(find "$copy/$room" -name '*.cpp' | sort | head -n 1)
  for up in ${rule#*:}; do
    cp "$unit" "$unit.kept"
    echo "#include \"$up/Planted.h\"" >>"$unit"
    if check "$copy" >/dev/null; then
      echo "FAIL: an include of $up/ planted in $room/ went unnoticed" >&2
      exit 1
    fi
    mv "$unit.kept" "$unit"
  done
done
echo "every room includes only the rooms below it"
