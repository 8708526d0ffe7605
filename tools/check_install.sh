#!/bin/sh
# Installs this build with DESTDIR into a scratch folder under the prefix /usr, checks the
# layout, and runs the installed game headless from outside the checkout, both where it was
# installed and after moving the whole tree elsewhere. A damaged copy of the installed settings
# file must be the one the game reports, which shows it reads its own tree and not the source.
# Usage: check_install.sh BUILD_DIR SCRATCH_DIR
set -eu
build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
fail() { echo "check_install: $*" >&2; exit 1; }

DESTDIR=$scratch/stage cmake --install "$build" --prefix /usr >"$scratch/install.log" ||
  fail "cmake --install failed: $(cat "$scratch/install.log")"
for f in games/gearline share/gearline/gearline.toml \
         share/applications/org.example.gearline.desktop \
         share/metainfo/org.example.gearline.metainfo.xml share/man/man6/gearline.6 \
         share/icons/hicolor/scalable/apps/gearline.svg; do
  [ -f "$scratch/stage/usr/$f" ] || fail "the install has no usr/$f"
done
if command -v rsvg-convert >/dev/null; then
  for size in 16 22 24 32 48 64 128 256; do
    [ -f "$scratch/stage/usr/share/icons/hicolor/${size}x${size}/apps/gearline.png" ] ||
      fail "the install has no ${size}x${size} icon"
  done
fi
# The validators, where this machine has them (CI's package check always runs them).
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$scratch"/stage/usr/share/applications/*.desktop ||
    fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$scratch"/stage/usr/share/metainfo/*.metainfo.xml >"$scratch/as.log" ||
    fail "appstreamcli validate: $(cat "$scratch/as.log")"
fi

# Runs the tree's game from / for a few frames; its output goes to $scratch/run.log.
run_game() {
  (cd / && "$1/usr/games/gearline" --headless --frames 30 --data-dir "$scratch/data") \
    >"$scratch/run.log" 2>&1
}
# The game in tree $1 runs, reads its settings without a word, and names its own settings
# file once that is damaged.
check_tree() {
  run_game "$1" || fail "the game in $1 failed: $(cat "$scratch/run.log")"
  if grep -q "settings file" "$scratch/run.log"; then
    fail "the game in $1 did not read its settings: $(cat "$scratch/run.log")"
  fi
  printf '[[\n' >>"$1/usr/share/gearline/gearline.toml"
  run_game "$1" || fail "the game in $1 failed: $(cat "$scratch/run.log")"
  grep -q "settings file $1/usr/share/gearline/gearline.toml is damaged" "$scratch/run.log" ||
    fail "the game in $1 read some other settings file: $(cat "$scratch/run.log")"
}
check_tree "$scratch/stage"
# The same install, moved elsewhere as a whole.
rm -rf "$scratch/stage"
DESTDIR=$scratch/stage cmake --install "$build" --prefix /usr >"$scratch/install.log"
mkdir -p "$scratch/elsewhere"
mv "$scratch/stage" "$scratch/elsewhere/tree"
check_tree "$scratch/elsewhere/tree"
rm -rf "$scratch"
echo "check_install: the installed tree runs from outside the checkout, also moved"
