# The game's own code and its scene content (every folder of the layer order in
# tools/layers.txt between the engine and the app), then the command line, loops and the
# automation runner: the same two libraries for the desktop and the browser build, each over
# the gearline_platform that build defines.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/layers.txt)
file(STRINGS tools/layers.txt GAME_FOLDERS REGEX "^[a-z]")
list(REMOVE_ITEM GAME_FOLDERS platform app)
list(TRANSFORM GAME_FOLDERS PREPEND src/ OUTPUT_VARIABLE GAME_GLOBS)
list(TRANSFORM GAME_GLOBS APPEND /*.cpp)
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS ${GAME_GLOBS})
add_library(gearline_game STATIC ${GAME_SOURCES})
target_include_directories(gearline_game PUBLIC src)
target_compile_options(gearline_game PRIVATE ${GEARLINE_WARNINGS})
target_link_libraries(gearline_game PUBLIC gearline_platform)

file(GLOB_RECURSE APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(REMOVE_ITEM APP_SOURCES ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
add_library(gearline_app STATIC ${APP_SOURCES})
target_compile_options(gearline_app PRIVATE ${GEARLINE_WARNINGS})
target_link_libraries(gearline_app PUBLIC gearline_game)
set_property(SOURCE src/app/command_line.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS GEARLINE_VERSION="${GEARLINE_VERSION}")
