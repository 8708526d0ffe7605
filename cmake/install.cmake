# What `make install` and the Debian package lay out under the prefix:
#   games/gearline                             the game
#   share/gearline/                            its shipped files (the settings defaults)
#   share/applications/, share/metainfo/       the desktop entry and the AppStream metainfo
#   share/icons/hicolor/*/apps/gearline.*      the icon, scalable and in the common sizes
#   share/man/man6/gearline.6                  the man page
# The game finds share/gearline relative to its own file, so the tree works under any prefix.
include(GNUInstallDirs)

set(GEARLINE_APP_ID org.example.gearline)
# The project's web page: the metainfo's links and screenshot addresses hang off it. A
# placeholder until the game has a page of its own.
set(GEARLINE_HOMEPAGE "https://example.org/gearline" CACHE STRING "The project's web page")
set(GEARLINE_INSTALL_GAMEDIR games CACHE STRING "Where the game goes, relative to the prefix")
set(GEARLINE_INSTALL_SHAREDIR ${CMAKE_INSTALL_DATAROOTDIR}/gearline)
option(GEARLINE_REQUIRE_ICONS "Fail when the PNG icons cannot be drawn (package builds)" OFF)

file(RELATIVE_PATH GEARLINE_SHIPPED_RELATIVE /prefix/${GEARLINE_INSTALL_GAMEDIR}
     /prefix/${GEARLINE_INSTALL_SHAREDIR})
set_property(SOURCE src/platform/shipped_files.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS GEARLINE_SHIPPED_RELATIVE="${GEARLINE_SHIPPED_RELATIVE}")

set(GEARLINE_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
configure_file(data/${GEARLINE_APP_ID}.metainfo.xml.in
               ${GEARLINE_DIST_DIR}/${GEARLINE_APP_ID}.metainfo.xml @ONLY)
configure_file(data/gearline.6.in ${GEARLINE_DIST_DIR}/gearline.6 @ONLY)

install(TARGETS gearline RUNTIME DESTINATION ${GEARLINE_INSTALL_GAMEDIR})
install(FILES config/gearline.toml DESTINATION ${GEARLINE_INSTALL_SHAREDIR})
install(FILES data/${GEARLINE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${GEARLINE_DIST_DIR}/${GEARLINE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${GEARLINE_DIST_DIR}/gearline.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The icon: one drawing, data/icons/gearline.svg, rasterised into the sizes menus ask for.
set(GEARLINE_ICON_DIR ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
install(FILES data/icons/gearline.svg DESTINATION ${GEARLINE_ICON_DIR}/scalable/apps)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(icon_pngs "")
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${GEARLINE_DIST_DIR}/icons/${size}x${size}/gearline.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${GEARLINE_DIST_DIR}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
              ${CMAKE_CURRENT_SOURCE_DIR}/data/icons/gearline.svg
      DEPENDS data/icons/gearline.svg VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${GEARLINE_ICON_DIR}/${size}x${size}/apps)
  endforeach()
  add_custom_target(gearline_icons ALL DEPENDS ${icon_pngs})
elseif(GEARLINE_REQUIRE_ICONS)
  message(FATAL_ERROR "rsvg-convert (Debian: librsvg2-bin) is needed to draw the PNG icons")
else()
  message(STATUS "rsvg-convert not found: only the scalable icon is installed")
  add_custom_target(gearline_icons)
endif()
