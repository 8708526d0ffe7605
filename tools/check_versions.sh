#!/bin/sh
# The version in VERSION is the one the game prints, the Debian changelog's newest entry, the
# metainfo's newest release and the man page's footer; the changelog and the metainfo date that
# release alike, and the package and the metainfo name the same project page.
# Usage: check_versions.sh SOURCE_DIR BUILD_DIR GAME
set -eu
src=$1
build=$2
game=$3
version=$(head -n 1 "$src/VERSION")
metainfo=$build/dist/org.example.gearline.metainfo.xml
status=0
check() {
  if [ "$2" != "$version" ]; then
    echo "check_versions: $1 says '$2', VERSION says '$version'" >&2
    status=1
  fi
}
check "gearline --version" "$("$game" --version | sed -n 's/^gearline //p')"
check "debian/changelog" "$(sed -n '1s/^gearline (\([^)]*\)).*/\1/p' "$src/debian/changelog")"
check "the metainfo" "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)"
check "the man page" "$(sed -n 's/^\.TH .*"Gearline \([^"]*\)".*/\1/p' "$build/dist/gearline.6")"
released=$(sed -n 's/.*<release version="[^"]*" date="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
packaged=$(sed -n 's/^ -- .*>  //p' "$src/debian/changelog" | head -n 1)
if [ "$(date -u -d "$packaged" +%Y-%m-%d)" != "$released" ]; then
  echo "check_versions: debian/changelog dates the release $packaged, the metainfo $released" >&2
  status=1
fi
page=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo")
if [ "$(sed -n 's/^Homepage: //p' "$src/debian/control")" != "$page" ]; then
  echo "check_versions: debian/control's Homepage is not the metainfo's $page" >&2
  status=1
fi
[ $status = 0 ] && echo "check_versions: all say $version"
exit $status
