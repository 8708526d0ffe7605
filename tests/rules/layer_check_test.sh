#!/bin/sh
# The layer check against a small source tree: the tree as written passes, and each break below
# (one edit of a copy of the tree) fails with the rule it breaks, however the include is spelled.
# Usage: layer_check_test.sh CXX
set -u
cxx=${1:-c++}
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../../tools/check_layers.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/layer-check-test.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT INT TERM
engine_flags=$(pkg-config --cflags sdl2 bullet openal epoxy) || exit 2

# The tree: an engine with three backends and the game folders in their order.
base="$work/base"
put() { mkdir -p "$(dirname "$base/$1")" && printf '%s\n' "$2" >"$base/$1"; }
put src/platform/engine.h '#pragma once
#include <vector>
struct Engine { std::vector<int> parts; };'
put src/platform/engine.cpp '#include "platform/engine.h"'
put src/platform/scene.h '#pragma once
#include "platform/engine.h"
struct Scene {};'
put src/platform/render_types.h '#pragma once
struct DrawList {};'
put src/platform/world.cpp '#include "platform/backends/sdl/window.h"
#include "platform/scene.h"'
put src/platform/backends/sdl/window.h '#pragma once
struct Window;'
put src/platform/backends/sdl/window.cpp '#include "platform/backends/sdl/window.h"
#include <SDL.h>'
put src/platform/backends/bullet/physics.cpp '#include <btBulletDynamicsCommon.h>'
put src/platform/backends/openal/sound.cpp '#include <AL/al.h>'
put src/platform/backends/gl/renderer.cpp '#include "platform/render_types.h"
#include <epoxy/gl.h>'
# The browser build's compiler headers, reached by a backend of their own.
put web-sysroot/include/emscripten.h '#pragma once'
put web-sysroot/include/emscripten/html5.h '#pragma once'
put src/platform/backends/web/host.cpp '#include "../../../../web-sysroot/include/emscripten.h"'
put src/menu/menu.h '#pragma once
#include "platform/scene.h"
struct Menu {};'
put src/menu/menu.cpp '#include "menu/menu.h"'
put src/progress/progress.h '#pragma once
#include "menu/menu.h"
struct Progress {};'
put src/progress/progress.cpp '#include "progress/progress.h"'
put src/scenes/scene_table.h '#pragma once
#include "progress/progress.h"'
put src/scenes/scene_table.cpp '#include "scenes/scene_table.h"'
put src/app/app.h '#pragma once
#include "scenes/scene_table.h"'
put src/app/app.cpp '#include "app/app.h"'

# A compile database like the build's: the engine sees the libraries' include folders, the
# game only src/. Sources outside the database are named here to stay out of it.
database() {
  tree=$1
  {
    echo '['
    sep=''
    (cd "$tree" && find src -name '*.cpp' | sort) | while read -r file; do
      case "$file" in src/menu/unbuilt.cpp) continue ;; esac
      case "$file" in
        src/platform/*) flags="-I$tree/src $engine_flags" ;;
        *) flags="-I$tree/src" ;;
      esac
      printf '%s{\n  "directory": "%s",\n  "command": "%s -std=c++20 %s -o %s.o -c %s",\n  "file": "%s"\n}\n' \
        "$sep" "$tree" "$cxx" "$flags" "$file" "$tree/$file" "$tree/$file"
      sep=','
    done
    echo ']'
  } >"$tree/compile_commands.json"
}

# case NAME EXPECTED FILE TEXT: appends TEXT to FILE (created when missing) in a copy of the
# tree and expects the check to fail with EXPECTED in its report. Cases run side by side; each
# writes its verdict to NAME.log.
case_() {
  run_case "$@" >"$work/$1.log" 2>&1 &
}
run_case() {
  name=$1 expected=$2 file=$3 text=$4
  tree="$work/$name"
  cp -R "$base" "$tree"
  mkdir -p "$(dirname "$tree/$file")"
  printf '%s\n' "$text" >>"$tree/$file"
  database "$tree"
  out=$(sh "$check" "$tree" "$tree/compile_commands.json" 2>&1)
  status=$?
  if [ $status -eq 1 ] && printf '%s\n' "$out" | grep -qF -- "$expected"; then
    echo "ok: $name"
  else
    echo "FAIL: $name: expected status 1 and \"$expected\", got status $status:"
    printf '%s\n' "$out" | sed 's/^/  /'
  fi
  rm -rf "$tree"
}

database "$base"
out=$(sh "$check" "$base" "$base/compile_commands.json" 2>&1)
status=$?
if [ $status -eq 0 ]; then
  echo "ok: the tree as written passes"
else
  echo "FAIL: the tree as written: status $status:"
  printf '%s\n' "$out" | sed 's/^/  /'
fi >"$work/as_written.log"

backend='a backend header outside src/platform/'
library='a library header outside src/platform/backends/'
case_ backend_dot_dot "src/menu/menu.cpp includes src/platform/backends/sdl/window.h: $backend" \
  src/menu/menu.cpp '#include "../platform/backends/sdl/window.h"'
case_ backend_angle_brackets "src/menu/menu.cpp includes src/platform/backends/sdl/window.h: $backend" \
  src/menu/menu.cpp '#include <platform/backends/sdl/window.h>'
case_ backend_spaced_directive "src/menu/menu.cpp includes src/platform/backends/sdl/window.h: $backend" \
  src/menu/menu.cpp '#  include   "platform/backends/sdl/window.h"'
case_ backend_line_continuation "src/scenes/scene_table.h includes src/platform/backends/sdl/window.h" \
  src/scenes/scene_table.h '#include \
"platform/backends/sdl/window.h"'
case_ backend_through_macro "src/app/app.cpp includes src/platform/backends/sdl/window.h: $backend" \
  src/app/app.cpp '#define WINDOW_HEADER "platform/backends/sdl/window.h"
#include WINDOW_HEADER'
case_ bullet_in_game "src/progress/progress.cpp includes /usr/include/bullet/btBulletDynamicsCommon.h: $library" \
  src/progress/progress.cpp '#include <bullet/btBulletDynamicsCommon.h>'
case_ sdl_in_game "src/menu/menu.h includes /usr/include/SDL2/SDL.h: $library" \
  src/menu/menu.h '#include <SDL2/SDL.h>'
case_ sdl_in_engine "src/platform/engine.cpp includes /usr/include/SDL2/SDL.h: $library" \
  src/platform/engine.cpp '#include <SDL.h>'
case_ openal_in_engine "src/platform/scene.h includes /usr/include/AL/alc.h: $library" \
  src/platform/scene.h '#include <alc.h>'
case_ gl_in_engine "src/platform/render_types.h includes /usr/include/GL/gl.h: $library" \
  src/platform/render_types.h '#include <GL/gl.h>'
case_ emscripten_in_app "src/app/app.cpp includes web-sysroot/include/emscripten.h: $library" \
  src/app/app.cpp '#include "../../web-sysroot/include/emscripten.h"'
case_ emscripten_in_engine "src/platform/engine.cpp includes web-sysroot/include/emscripten/html5.h: $library" \
  src/platform/engine.cpp '#include "../../web-sysroot/include/emscripten/html5.h"'
case_ library_through_backend_header \
  "src/platform/backends/sdl/window.h includes /usr/include/SDL2/SDL.h: $library (seen compiling src/platform/world.cpp)" \
  src/platform/backends/sdl/window.h '#include <SDL.h>'
case_ game_in_engine "src/platform/engine.cpp includes src/menu/menu.h: a game header in the engine" \
  src/platform/engine.cpp '#   include "menu/menu.h"'
case_ scenes_include_app "src/scenes/scene_table.cpp includes src/app/app.h: scenes/ reaches app/" \
  src/scenes/scene_table.cpp '#include "app/app.h"'
case_ folder_cycle "src/menu/menu.h includes src/progress/progress.h: menu/ reaches progress/" \
  src/menu/menu.h '#include "progress/progress.h"'
case_ gl_backend_reaches_scene_runtime \
  "src/platform/render_types.h includes src/platform/scene.h: the GL backend reaches the scene runtime" \
  src/platform/render_types.h '#include "platform/scene.h"'
# A header only a later folder includes is still judged by its own folder's rule.
case_ header_only_a_later_folder_includes "src/menu/widgets.h includes src/scenes/scene_table.h: menu/ reaches scenes/" \
  src/menu/widgets.h '#pragma once
#include "scenes/scene_table.h"'
case_ source_outside_the_database "src/menu/unbuilt.cpp includes src/app/app.h: menu/ reaches app/" \
  src/menu/unbuilt.cpp '#include "app/app.h"'
case_ folder_not_in_the_order "src/extras/extra.cpp: its folder is not in tools/layers.txt" \
  src/extras/extra.cpp '#include "platform/engine.h"'
case_ include_the_compiler_cannot_find "src/menu/menu.cpp: the compiler could not preprocess it" \
  src/menu/menu.cpp '#include "menu/gone.h"'

wait
cat "$work"/*.log
failures=$(cat "$work"/*.log | grep -c '^FAIL')
[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
