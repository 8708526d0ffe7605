#!/bin/sh
# The layer rule of the source tree, checked on every include line:
#  - only src/platform/backends/ includes the window, drawing, sound and physics libraries;
#  - code outside src/platform/ includes no backend header;
#  - the engine (src/platform/) includes no game, scene or app header;
#  - the game's own code includes no scene content (src/scenes/) and no app header;
#  - the GL backend compiles against the plain render types, without the scene runtime
#    (checked through the compiler's dependency list when a compiler is given).
# Usage: check_layers.sh SOURCE_DIR [CXX]. Prints each offence and exits 1 when there is one.
root=${1:-.}
cxx=${2:-}
cd "$root/src" || exit 2
status=0
report() {
  if [ -n "$2" ]; then
    echo "$1:"
    echo "$2" | sed 's/^/  /'
    status=1
  fi
}
libraries='#include[[:space:]]*[<"](SDL|GL/|GLES|epoxy/|AL/|al\.h|alc\.h|btBulletDynamicsCommon|btBulletCollisionCommon|BulletDynamics/|BulletCollision/|LinearMath/)'
game='#include[[:space:]]*"(menu|shell|progress|selection|driving|garage|rewards|ads|services|audio|scenes|app)/'

report "library headers outside src/platform/backends/" \
  "$(grep -rnE "$libraries" --include='*.h' --include='*.cpp' . | grep -v '^\./platform/backends/')"
report "backend headers outside src/platform/" \
  "$(grep -rnE '#include[[:space:]]*"platform/backends/' --include='*.h' --include='*.cpp' . | grep -v '^\./platform/')"
report "game headers in the engine" \
  "$(grep -rnE "$game" --include='*.h' --include='*.cpp' platform)"
report "scene content or app headers in game code" \
  "$(grep -rnE '#include[[:space:]]*"(scenes|app)/' --include='*.h' --include='*.cpp' \
      menu shell progress selection driving garage rewards ads services audio 2>/dev/null)"
if [ -n "$cxx" ]; then
  deps=$("$cxx" -std=c++20 -I. -M platform/backends/gl/gl_renderer.cpp 2>&1)
  case "$deps" in
    *render_types.h*)
      report "the GL backend reaches the scene runtime" \
        "$(printf '%s\n' "$deps" | tr ' ' '\n' | grep 'platform/scene\(\.h\|/\)')" ;;
    *) report "cannot list the GL backend's includes" "$deps" ;;
  esac
fi
exit $status
