# The browser build: the libraries come from scripts/web-libs, built from
# Debian's sources into a cache (ATLAS_WEB_PREFIX); the targets carry the
# names the native build gets from pkg-config.
set(ATLAS_WEB_PREFIX "" CACHE PATH "The folder scripts/web-libs installed the libraries into")
if(NOT EXISTS ${ATLAS_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "No libraries for the browser in '${ATLAS_WEB_PREFIX}': run scripts/web-libs (make web does).")
endif()

function(atlas_web_import name library include)
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
  set_target_properties(PkgConfig::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${include}
    INTERFACE_LINK_LIBRARIES "${ATLAS_WEB_PREFIX}/lib/${library};${ARGN}")
endfunction()
atlas_web_import(ZLIB libz.a ${ATLAS_WEB_PREFIX}/include)
atlas_web_import(SDL2 libSDL2.a ${ATLAS_WEB_PREFIX}/include/SDL2)
atlas_web_import(PNG libpng16.a ${ATLAS_WEB_PREFIX}/include PkgConfig::ZLIB)
atlas_web_import(TINYXML2 libtinyxml2.a ${ATLAS_WEB_PREFIX}/include)
atlas_web_import(ZSTD libzstd.a ${ATLAS_WEB_PREFIX}/include)

# The program as orbelin-atlas.js and .wasm beside index.html, the page's own
# code (page.js) inside the program's, and the example map within, to seed
# the storage of a first visit.
function(atlas_web_page target)
  set(web ${CMAKE_SOURCE_DIR}/src/platform/web)
  target_sources(atlas_platform PRIVATE ${web}/fs_web.cpp ${web}/web_page.cpp)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS ${web}/page.js
    # Debian's emscripten finds acorn among the system's node modules, which a
    # node from elsewhere does not search.
    RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
  file(GLOB examples CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${examples})
  target_link_options(${target} PRIVATE
    # Waiting for input gives the tab back to the browser.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072
    -sALLOW_MEMORY_GROWTH -sEXIT_RUNTIME -sENVIRONMENT=web -sFORCE_FILESYSTEM
    "-sEXPORTED_RUNTIME_METHODS=['allocateUTF8']"
    --pre-js ${web}/page.js
    --embed-file ${CMAKE_SOURCE_DIR}/examples@/seed)
  configure_file(${web}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
endfunction()
