#!/bin/sh
# Builds dist/gearline_VERSION_ARCH.deb with dpkg-buildpackage from a copy of the source tree
# (dpkg-buildpackage writes its results beside the tree it builds, so the copy lives in dist/).
# Usage: tools/make_deb.sh [JOBS]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-$(nproc)}
version=$(head -n 1 "$root/VERSION")
stage=$root/dist/pkg
tree=$stage/gearline-$version
rm -rf "$stage"
mkdir -p "$tree"
# The tracked files and new ones not ignored, as a fresh clone with the working changes would
# have them; without git, everything but build folders and results.
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
    grep -zv '^dist/' | tar --null -T - -cf -) | tar -xf - -C "$tree"
else
  (cd "$root" && tar --exclude='./build*' --exclude=./dist --exclude=./.git -cf - .) |
    tar -xf - -C "$tree"
fi
(cd "$tree" && DEB_BUILD_OPTIONS="noddebs ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -us -uc -b -j"$jobs")
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=gearline_${version}_${arch}.deb
mv "$stage/$deb" "$root/dist/$deb"
rm -rf "$stage"
echo "built dist/$deb"
