#!/bin/sh
# Removes what `make install` installed: every file of the list it kept (paths with DESTDIR
# already in front), then the game's own folder when that is left empty.
set -eu
manifest=$1
if [ ! -f "$manifest" ]; then
  echo "uninstall: no $manifest: nothing was installed from this build" >&2
  exit 1
fi
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file" && echo "removed $file"
  fi
  case "$file" in
    */share/gearline/*) rmdir -- "$(dirname -- "$file")" 2>/dev/null || true ;;
  esac
done < "$manifest"
rm -f -- "$manifest"
