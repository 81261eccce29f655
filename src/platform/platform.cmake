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
  # A cross build cannot run what it compiles: it is handed a font2cpp built
  # for this machine (ATLAS_HOST_FONT2CPP).
  if(CMAKE_CROSSCOMPILING)
    if(NOT ATLAS_HOST_FONT2CPP)
      message(FATAL_ERROR "A cross build needs ATLAS_HOST_FONT2CPP, a font2cpp built for this machine")
    endif()
    set(font2cpp ${ATLAS_HOST_FONT2CPP})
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
