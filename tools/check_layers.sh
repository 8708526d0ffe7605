#!/bin/sh
# The layer rule of the source tree, checked on every include line:
#  - only src/platform/backends/ includes the window, drawing, sound and physics libraries;
#  - code outside src/platform/ includes no backend header;
#  - the engine (src/platform/) includes no game, scene or app header;
#  - the game's own code includes no scene content (src/scenes/) and no app header.
# Prints each offending line and exits 1 when there is one.
root=${1:-.}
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
game='#include[[:space:]]*"(shell|progress|selection|driving|garage|rewards|ads|services|audio|scenes|app)/'

report "library headers outside src/platform/backends/" \
  "$(grep -rnE "$libraries" --include='*.h' --include='*.cpp' . | grep -v '^\./platform/backends/')"
report "backend headers outside src/platform/" \
  "$(grep -rnE '#include[[:space:]]*"platform/backends/' --include='*.h' --include='*.cpp' . | grep -v '^\./platform/')"
report "game headers in the engine" \
  "$(grep -rnE "$game" --include='*.h' --include='*.cpp' platform)"
report "scene content or app headers in game code" \
  "$(grep -rnE '#include[[:space:]]*"(scenes|app)/' --include='*.h' --include='*.cpp' \
      shell progress selection driving garage rewards ads services audio 2>/dev/null)"
exit $status
