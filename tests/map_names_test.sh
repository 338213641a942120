#!/usr/bin/env bash
# A map's name is written in its own folder only (maps/NAME-OF-ITS-HOME/):
# the rest of the module reaches a map through its interface and never
# matches its name, so adding a map is a folder and a line in the list.
# Tests and benchmarks may name maps. The names are those the folders give
# their maps (`name()` or a variant's `name`); each rule then proves it can
# fail: a name is planted in a copy of the tree, in each room and in another
# map's folder, and the check must name the unit it was planted in.
#   map_names_test.sh SOURCE_DIR
set -euo pipefail
source=$1

# The module's rooms. The migrations are left out: the database's own
# record of the maps it accepts (pcp063.registra_envio) is written in the
# history of the module's objects, which never changes once released.
rooms=(host db maps driver forms search controls accounting report audit mapform deploy tools)

# Prints "folder name" for every map's name its folder gives it.
names() {
  local tree=$1 home status
  for home in "$tree"/maps/*/; do
    home=${home%/}
    status=0
    grep -rhoE '(name\(\) const override \{ return|\.name =) QStringLiteral\("[a-z-]+"\)' "$home" |
      sed -E 's/.*QStringLiteral\("([a-z-]+)"\)/\1/' | sed "s|^|${home##*/} |" || status=$?
    case $status in
      0) ;;
      *) echo "FAIL: the folder $home gives its map no name the check can read" >&2; exit 2 ;;
    esac
  done
}

# Prints every place of a tree that writes a map's name outside its home
# (as a quoted literal: "name" or 'name'); false when there is one.
check() {
  local tree=$1 found=0 home name status room
  while read -r home name; do
    for room in "${rooms[@]}"; do
      [ -d "$tree/$room" ] || continue
      status=0
      grep -rnE --exclude-dir=migrations --exclude-dir="$home" "[\"']$name[\"']" "$tree/$room" || status=$?
      case $status in
        0) found=1 ;;
        1) ;;
        *) echo "FAIL: cannot search $tree/$room" >&2; exit 2 ;;
      esac
    done
  done < <(names "$tree")
  return $found
}

known=$(names "$source")
if [ "$(wc -l <<<"$known")" -lt 2 ]; then
  echo "FAIL: the maps' folders name fewer than two maps: $known" >&2
  exit 1
fi
if ! check "$source"; then
  echo "FAIL: a map's name is written outside its own folder" >&2
  exit 1
fi

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
for room in "${rooms[@]}"; do
  [ -d "$source/$room" ] && cp -r "$source/$room" "$copy/"
done
read -r first_home first_name <<<"$(head -n 1 <<<"$known")"
# The first map's name planted in a source of each room, and in a header of
# every other map's folder; the name of the map last listed, in a header
# of the room's.
targets=()
for room in "${rooms[@]}"; do
  [ -d "$copy/$room" ] || continue
  targets+=("$(find "$copy/$room" -name '*.cpp' -not -path "*/maps/$first_home/*" | sort | head -n 1)")
done
for home in "$copy"/maps/*/; do
  [ "${home%/}" = "$copy/maps/$first_home" ] || targets+=("$(find "$home" -name '*.h' | sort | head -n 1)")
done
for unit in "${targets[@]}"; do
  cp "$unit" "$unit.kept"
  printf '\nconst QString planted = QStringLiteral("%s");\n' "$first_name" >>"$unit"
  if named=$(check "$copy"); then
    echo "FAIL: the name $first_name planted in $unit went unnoticed" >&2
    exit 1
  fi
  if ! grep -qF "$unit:" <<<"$named"; then
    echo "FAIL: the name $first_name planted in $unit was not the one named: $named" >&2
    exit 1
  fi
  mv "$unit.kept" "$unit"
done
# Written as SQL writes a text, in a unit of the checks.
unit=$(find "$copy/audit" -name '*.cpp' | sort | tail -n 1)
read -r _ last_name <<<"$(tail -n 1 <<<"$known")"
cp "$unit" "$unit.kept"
printf "\n// WHERE mapa = '%s'\n" "$last_name" >>"$unit"
if named=$(check "$copy") || ! grep -qF "$unit:" <<<"$named"; then
  echo "FAIL: the name $last_name planted in $unit in single quotes went unnoticed" >&2
  exit 1
fi
mv "$unit.kept" "$unit"
echo "every map's name is written in its own folder only ($(wc -l <<<"$known") maps)"
