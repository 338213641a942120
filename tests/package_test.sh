#!/usr/bin/env bash
# The Debian package as a plant's IT uses it: built, checked, installed,
# run from the installed paths, removed without a trace.
#   package_test.sh BUILD_DIR SOURCE_DIR   (as root; PG* reaches the test database)
set -euo pipefail
build=$1
source=$2
[ "$(id -u)" = 0 ] || { echo "skipped: installing a package needs root"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$build"
rm -f pcp063_*.deb
cpack -G DEB >/dev/null
deb=$(ls "$build"/pcp063_*.deb)

# Every file under /usr, and no path of the build or source tree inside any.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
outside=$(echo "$contents" | grep -v -e '^\./$' -e '^\./usr/' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for tree in "$build" "$source"; do
  if grep -rlF --binary-files=text "$tree" "$unpacked" >/dev/null; then
    fail "the build or source tree path $tree is inside: $(grep -rlF --binary-files=text "$tree" "$unpacked" | tr '\n' ' ')"
  fi
done

lintian --fail-on error "$deb" 2>/dev/null || fail "lintian found errors"

# The font the layouts are drawn in and Qt's Portuguese come with the
# package; the module sits in the multiarch library folder.
dpkg-deb -f "$deb" Depends | grep -q 'fonts-liberation2' || fail "no dependency on fonts-liberation2"
dpkg-deb -f "$deb" Depends | grep -q 'qt6-translations-l10n' || fail "no dependency on qt6-translations-l10n"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
grep -q "^\./usr/lib/$multiarch/libpcp063\.so\.0" <<<"$contents" || fail "the module is not in /usr/lib/$multiarch"

# Installed (manual pages too, where the machine excludes them by default).
dpkg --path-include='/usr/share/man/man1/pcp063*' -i "$deb" >/dev/null
installed=$(dpkg -L pcp063 | while read -r path; do [ -d "$path" ] || echo "$path"; done)
# (the whole help read first: grep -q stops reading at its match)
help=$(/usr/bin/pcp063 --help) || fail "pcp063 --help failed"
grep -q '^Uso: pcp063' <<<"$help" || fail "pcp063 --help"
manual=$(MANPAGER=cat MANWIDTH=80 man pcp063 2>/dev/null) || fail "man pcp063 failed"
grep -Eq 'produz +os +mapas +do +SIGSIF' <<<"$manual" || fail "man pcp063"
# The tool's page is the one its option table writes; the host's carries
# the package's version.
[ "$(zcat /usr/share/man/man1/pcp063.1.gz)" = "$(/usr/bin/pcp063 --manual-page)" ] \
  || fail "the installed manual page is not the one pcp063 writes from its options"
version=$(dpkg-deb -f "$deb" Version); version=${version%-*}
zcat /usr/share/man/man1/pcp063-host.1.gz | grep -q "^\.TH .*\"pcp063 $version\"" \
  || fail "pcp063-host(1) does not carry the version $version"
QT_QPA_PLATFORM=offscreen /usr/bin/pcp063-host --form none | grep -q 'still open and usable' \
  || fail "the installed host could not load the installed module"
# The installed tool finds the scripts of the module's objects and checks
# the test database (the loader installed them there).
ls /usr/share/pcp063/migrations/0001-*.sql >/dev/null || fail "no migration scripts in /usr/share/pcp063/migrations"
/usr/bin/pcp063 --check-database >/dev/null 2>&1 || fail "the installed pcp063 --check-database failed"

dpkg --purge pcp063 >/dev/null
for file in $installed; do
  [ ! -e "$file" ] || fail "$file is left after removal"
done
echo "package built, installed, run and removed: $(basename "$deb")"
