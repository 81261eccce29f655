# The installed tree: cmake --install with DESTDIR and prefix /usr, as
# make install DESTDIR=... PREFIX=/usr does. The files are those of the list,
# all under DESTDIR; the manual pages render without a warning; the menu
# entry validates; the installed programs find the example map beside
# themselves, and the README's command-line examples work as written. Run as: cmake -DBUILD=... -DSOURCE=... -DWORK=... -P this file.
function(fail)
  string(JOIN "" message ${ARGN})
  message(FATAL_ERROR "install check: ${message}")
endfunction()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    fail("${ARGN} failed (${status}): ${out}${err}")
  endif()
  set(run_out "${out}" PARENT_SCOPE)
  set(run_err "${err}" PARENT_SCOPE)
endfunction()

set(root ${WORK}/root)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
run(${CMAKE_COMMAND} -E env DESTDIR=${root} ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr)

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
list(SORT installed)
file(STRINGS ${SOURCE}/tests/install/installed-files.txt expected)
list(SORT expected)
if(NOT installed STREQUAL expected)
  string(REPLACE ";" "\n  " got "${installed}")
  fail("the installed files are not the expected ones; installed:\n  ${got}")
endif()
# A rule that wrote to the prefix itself would write to this machine's /usr
# above; with a prefix of our own it shows.
run(${CMAKE_COMMAND} -E env DESTDIR=${WORK}/root2 ${CMAKE_COMMAND} --install ${BUILD}
    --prefix ${WORK}/prefix)
if(EXISTS ${WORK}/prefix OR NOT EXISTS ${WORK}/root2${WORK}/prefix/bin/orbelin-atlas)
  fail("the install wrote outside DESTDIR, into the prefix itself")
endif()

foreach(page orbelin-atlas orbelin-replay)
  run(sh -c "gzip -dc \"$1\" | groff -ww -z -man" check ${root}/usr/share/man/man1/${page}.1.gz)
  if(NOT run_err STREQUAL "")
    fail("${page}.1 warns:\n${run_err}")
  endif()
endforeach()
run(desktop-file-validate ${root}/usr/share/applications/orbelin-atlas.desktop)
if(NOT run_out STREQUAL "" OR NOT run_err STREQUAL "")
  fail("the menu entry warns:\n${run_out}${run_err}")
endif()

# A first start in the maps folder, from the installed tree alone.
set(env ${CMAKE_COMMAND} -E env --unset=ORBELIN_ATLAS_EXAMPLES --unset=XDG_DATA_HOME
    HOME=${WORK}/home)
file(WRITE ${WORK}/script.txt "key Enter\n")
run(${env} ${root}/usr/bin/orbelin-replay ${WORK}/script.txt --maps-folder)
set(maps ${WORK}/home/.local/share/orbelin-atlas)
foreach(ext bin pal bmp)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${maps}/maptiles.${ext}
                  ${SOURCE}/examples/maptiles.${ext} RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    fail("the maps folder was not seeded with the installed maptiles.${ext}")
  endif()
endforeach()
execute_process(COMMAND ${env} ${root}/usr/bin/orbelin-atlas export map.png
                WORKING_DIRECTORY ${maps} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS ${maps}/map.png)
  fail("the installed orbelin-atlas did not export the example map: ${err}")
endif()

# The README's examples of the command line, as written, in a folder holding
# the installed example map.
set(example ${WORK}/example)
file(GLOB installed_examples ${root}/usr/share/orbelin-atlas/examples/*)
file(COPY ${installed_examples} DESTINATION ${example})
file(STRINGS ${SOURCE}/README.md readme_commands REGEX "^\\$ orbelin-atlas ")
if(NOT readme_commands)
  fail("the README shows no orbelin-atlas command")
endif()
foreach(line ${readme_commands})
  string(REGEX REPLACE "^\\$ orbelin-atlas +" "" line "${line}")
  string(REGEX REPLACE " *#.*" "" line "${line}")
  separate_arguments(words UNIX_COMMAND "${line}")
  execute_process(COMMAND ${env} ${root}/usr/bin/orbelin-atlas ${words}
                  WORKING_DIRECTORY ${example} RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    fail("the README's \"orbelin-atlas ${line}\" failed (${status}): ${err}")
  endif()
endforeach()
foreach(ext bin pal bmp)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${example}/copy.${ext}
                  ${example}/maptiles.${ext} RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    fail("the README's import gave a copy.${ext} unlike maptiles.${ext}")
  endif()
endforeach()
