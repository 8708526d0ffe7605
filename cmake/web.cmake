# The browser build (`make web`): the engine, the game and the app compiled by emcc into
# gearline.html, gearline.js, gearline.wasm and gearline.data, drawing through WebGL 2. SDL2
# and Bullet come built for the web from tools/web/build_deps.sh (GEARLINE_WEB_SDL2,
# GEARLINE_WEB_BULLET); glm, stb and toml++ are Debian's header-only packages; OpenAL and the
# GLES 3.0 headers are emscripten's own.

foreach(dep GEARLINE_WEB_SDL2 GEARLINE_WEB_BULLET)
  if(NOT ${dep} OR NOT EXISTS ${${dep}}/done)
    message(FATAL_ERROR "${dep} must name a folder that tools/web/build_deps.sh filled")
  endif()
endforeach()

# The header-only libraries live beside the host's C library headers, which emcc must not see:
# a folder of links to just those.
set(WEB_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${WEB_HOST_HEADERS})
foreach(dir glm stb toml++)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run `make deps`")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${WEB_HOST_HEADERS}/${dir} SYMBOLIC)
endforeach()

add_library(web_sdl2 INTERFACE)
target_include_directories(web_sdl2 SYSTEM INTERFACE ${GEARLINE_WEB_SDL2}/include/SDL2)
target_link_libraries(web_sdl2 INTERFACE ${GEARLINE_WEB_SDL2}/lib/libSDL2.a)
add_library(web_bullet INTERFACE)
target_include_directories(web_bullet SYSTEM INTERFACE ${GEARLINE_WEB_BULLET}/include/bullet)
target_link_libraries(web_bullet INTERFACE ${GEARLINE_WEB_BULLET}/lib/libBulletDynamics.a
  ${GEARLINE_WEB_BULLET}/lib/libBulletCollision.a ${GEARLINE_WEB_BULLET}/lib/libLinearMath.a)

# The compiler's C++ library keeps coroutines under std::experimental (cmake/web-include).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Where the page's preloaded files appear inside the program.
set(WEB_ROOT /gearline)

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
add_library(gearline_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(gearline_platform PUBLIC src)
# The GL backend includes epoxy on the desktop; here a stand-in gives the GLES 3.0 API.
target_include_directories(gearline_platform PRIVATE src/platform/backends/web/include)
target_include_directories(gearline_platform SYSTEM PRIVATE ${WEB_HOST_HEADERS}
  ${WEB_HOST_HEADERS}/stb)
target_compile_options(gearline_platform PRIVATE ${GEARLINE_WARNINGS})
target_link_libraries(gearline_platform PRIVATE web_sdl2 web_bullet)
target_compile_definitions(gearline_platform PRIVATE GEARLINE_SOURCE_DIR="${WEB_ROOT}")
# Only the settings reader catches (a damaged file's parse error); the rest is built without
# exception support, which keeps the download small.
set_property(SOURCE src/platform/config.cpp APPEND PROPERTY COMPILE_OPTIONS -fexceptions)

include(cmake/game_targets.cmake)

set(WEB_DIR ${CMAKE_SOURCE_DIR}/src/platform/backends/web)
set(FONT_DIR /usr/share/fonts/truetype/dejavu)
add_executable(gearline src/app/main.cpp)
set_target_properties(gearline PROPERTIES SUFFIX .html)
target_compile_options(gearline PRIVATE ${GEARLINE_WARNINGS})
target_link_libraries(gearline PRIVATE gearline_app)
target_link_options(gearline PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sTOTAL_STACK=4MB
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0 -sMINIFY_HTML=0
  -fexceptions -lopenal -lidbfs.js
  "SHELL:--shell-file ${WEB_DIR}/gearline_shell.html"
  "SHELL:--pre-js ${WEB_DIR}/gearline_pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/config/gearline.toml@${WEB_ROOT}/config/gearline.toml"
  "SHELL:--preload-file ${FONT_DIR}/DejaVuSans.ttf@${FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${FONT_DIR}/DejaVuSans-Bold.ttf@${FONT_DIR}/DejaVuSans-Bold.ttf")
set_property(TARGET gearline APPEND PROPERTY LINK_DEPENDS
  ${WEB_DIR}/gearline_shell.html ${WEB_DIR}/gearline_pre.js ${CMAKE_SOURCE_DIR}/config/gearline.toml)

# The scenario scripts, served beside the page for gearline.html?script=scenarios/NAME.gls.
add_custom_target(web_scenarios ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/scenarios
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/tests/scenarios
          ${CMAKE_BINARY_DIR}/scenarios
  COMMENT "Copying the scenario scripts beside the page")
