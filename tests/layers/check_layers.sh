#!/bin/sh
# The include rules between layers: the GL backend compiles against the plain render types
# alone (no scene runtime), and the game's own folders include no scene content.
# Usage: check_layers.sh SOURCE_DIR CXX [CXX_FLAGS...]
set -u
src="$1"
shift
status=0

deps=$("$@" -std=c++20 -I"$src/src" -M "$src/src/platform/backends/gl/gl_renderer.cpp" 2>&1)
case "$deps" in
  *render_types.h*) ;;
  *) echo "cannot list the GL backend's includes:"; echo "$deps"; exit 1 ;;
esac
if printf '%s\n' "$deps" | grep -q 'platform/scene\(\.h\|/\)'; then
  echo "the GL backend includes the scene runtime:"
  printf '%s\n' "$deps" | tr ' ' '\n' | grep 'src/platform'
  status=1
fi

for folder in shell progress selection driving garage rewards ads services audio; do
  [ -d "$src/src/$folder" ] || continue
  if grep -rn '#include "scenes/' "$src/src/$folder"; then
    echo "src/$folder includes scene content"
    status=1
  fi
done
exit $status
