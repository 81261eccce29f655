# The kit's 8 x 16 font is generated at build time from a console font of the
# system; nothing of the font is kept in the repository.
set(ATLAS_FONT_PSF_GZ /usr/share/consolefonts/Lat15-Terminus16.psf.gz)
if(NOT EXISTS ${ATLAS_FONT_PSF_GZ})
  message(FATAL_ERROR
    "The console font ${ATLAS_FONT_PSF_GZ} is missing. "
    "Install the Debian package console-setup-linux (scripts/install-deps does).")
endif()

function(atlas_platform_extras target)
  set(gen ${CMAKE_BINARY_DIR}/generated)
  file(MAKE_DIRECTORY ${gen})
  if(CMAKE_CROSSCOMPILING)
    # A tool of the build machine, made with its own compiler.
    set(font2cpp ${CMAKE_BINARY_DIR}/font2cpp-host)
    add_custom_command(
      OUTPUT ${font2cpp}
      COMMAND c++ -std=c++20 -O1 ${CMAKE_SOURCE_DIR}/tools/font2cpp/font2cpp.cpp -o ${font2cpp}
      DEPENDS ${CMAKE_SOURCE_DIR}/tools/font2cpp/font2cpp.cpp
      COMMENT "Building font2cpp for the build machine"
      VERBATIM)
  else()
    add_executable(font2cpp ${CMAKE_SOURCE_DIR}/tools/font2cpp/font2cpp.cpp)
    set(font2cpp font2cpp)
  endif()
  add_custom_command(
    OUTPUT ${gen}/font.psf
    COMMAND sh -c "gzip -dc \"$1\" > \"$2\"" font ${ATLAS_FONT_PSF_GZ} ${gen}/font.psf
    DEPENDS ${ATLAS_FONT_PSF_GZ}
    COMMENT "Unpacking the console font"
    VERBATIM)
  add_custom_command(
    OUTPUT ${gen}/kit_font_glyphs.cpp
    COMMAND ${font2cpp} ${gen}/font.psf ${gen}/kit_font_glyphs.cpp
    DEPENDS ${font2cpp} ${gen}/font.psf
    COMMENT "Generating the kit's font table"
    VERBATIM)
  target_sources(${target} PRIVATE ${gen}/kit_font_glyphs.cpp)
endfunction()
