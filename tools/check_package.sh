#!/bin/sh
# CI's check of the Debian package: builds it, lets lintian judge it (errors fail, warnings
# are shown), unpacks it into a scratch folder, runs the unpacked game headless from / for a
# few frames, and validates its desktop entry, metainfo and man page.
# Usage: tools/check_package.sh [JOBS]   (--prebuilt instead of JOBS: checks the dist/ package
# there is, without building it again)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(head -n 1 "$root/VERSION")
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=$root/dist/gearline_${version}_${arch}.deb
fail() { echo "check_package: $*" >&2; exit 1; }

if [ "${1:-}" != --prebuilt ]; then
  "$root/tools/make_deb.sh" "$@"
fi
[ -f "$deb" ] || fail "no $deb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
echo "lintian:"
lintian --fail-on error "$deb" || fail "lintian found errors"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
game=$scratch/root/usr/games/gearline
[ "$(cd / && "$game" --version)" = "gearline $version" ] || fail "--version is not $version"
(cd / && "$game" --headless --frames 120 --data-dir "$scratch/data") >"$scratch/run.log" 2>&1 ||
  fail "the unpacked game failed: $(cat "$scratch/run.log")"
if grep -q "settings file" "$scratch/run.log"; then
  fail "the unpacked game did not read its settings: $(cat "$scratch/run.log")"
fi
for size in 16 22 24 32 48 64 128 256; do
  [ -f "$scratch/root/usr/share/icons/hicolor/${size}x${size}/apps/gearline.png" ] ||
    fail "no ${size}x${size} icon"
done
desktop-file-validate "$scratch"/root/usr/share/applications/*.desktop ||
  fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$scratch"/root/usr/share/metainfo/*.metainfo.xml ||
  fail "appstreamcli validate"
warnings=$(man --warnings -l -Tutf8 "$scratch/root/usr/share/man/man6/gearline.6.gz" 2>&1 \
  >/dev/null)
[ -z "$warnings" ] || fail "the man page: $warnings"
echo "check_package: $(basename "$deb") is clean and its unpacked game runs"
