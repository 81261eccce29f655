# make install and make deb: the programs, their manual pages, the menu entry
# and icon, and the example map, under one prefix (DESTDIR honoured).
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Installing needs the programs only, never the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(atlas_pkg ${CMAKE_SOURCE_DIR}/packaging)
set(atlas_docdir ${CMAKE_INSTALL_DATADIR}/doc/orbelin-atlas)

install(TARGETS orbelin-atlas orbelin-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages are installed compressed, as Debian's policy asks: gzip -9n
# (no name or time inside, so the same page gives the same bytes).
set(atlas_man_pages "")
foreach(page orbelin-atlas orbelin-replay)
  set(out ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${CMAKE_SOURCE_DIR}/docs/man/${page}.1 ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page}.1
    VERBATIM)
  list(APPEND atlas_man_pages ${out})
endforeach()
add_custom_target(man-pages ALL DEPENDS ${atlas_man_pages})
install(FILES ${atlas_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${atlas_pkg}/orbelin-atlas.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${atlas_pkg}/icons/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME orbelin-atlas.png)
endforeach()
install(FILES ${atlas_pkg}/icons/orbelin-atlas.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

file(GLOB atlas_example_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*)
install(FILES ${atlas_example_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/orbelin-atlas/examples)
install(FILES ${atlas_pkg}/copyright ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${atlas_docdir})

# --- the Debian package (make deb) ----------------------------------------------
# The packager's name and address go into the package and its changelog; they
# come from the one building it, never from the repository.
set(ATLAS_DEB_MAINTAINER "" CACHE STRING "Maintainer of the Debian package: Name <address>")
if(ATLAS_DEB_MAINTAINER)
  string(TIMESTAMP ATLAS_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  configure_file(${atlas_pkg}/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
    COMMAND gzip -9nf -k ${CMAKE_BINARY_DIR}/debian/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
    VERBATIM)
  add_custom_target(deb-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${atlas_docdir})

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME orbelin-atlas)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ATLAS_DEB_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for hex maps of terrain, roads and rivers")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Orbelin Atlas lays terrain tiles into a grid of hexes and draws two kinds of
road and two kinds of river along the hex sides. Hex outlines, centre dots and
hex numbers can be switched on and off, the hexes can stand in columns or in
rows, and the tile pictures and overlay colours can be edited. Maps are
exported as BMP pictures, as one PNG picture and as maps of the Tiled map
editor, which can also be imported.
.
The package holds the editor, its command line for export and import, and
orbelin-replay, which runs the editor from a script without a window.")
  set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
  include(CPack)
endif()
