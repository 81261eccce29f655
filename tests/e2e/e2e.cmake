# Real-window journeys: each starts its own Xvfb, drives orbelin-atlas with
# xdotool and compares it with the same input run through orbelin-replay.
find_package(Python3 COMPONENTS Interpreter)
set(atlas_e2e_dir ${CMAKE_SOURCE_DIR}/tests/e2e)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${atlas_e2e_dir}/journeys.py)
if(Python3_Interpreter_FOUND)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${atlas_e2e_dir}/run_journey.py --list
    OUTPUT_VARIABLE atlas_e2e_journeys OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE atlas_e2e_list_status)
  string(REPLACE "\n" ";" atlas_e2e_journeys "${atlas_e2e_journeys}")
endif()
if(NOT Python3_Interpreter_FOUND OR NOT atlas_e2e_list_status EQUAL 0 OR NOT atlas_e2e_journeys)
  # Fail loudly rather than leave the real-window suite out unnoticed.
  add_test(NAME e2e_journeys COMMAND ${CMAKE_COMMAND} -E echo
    "e2e: python3 missing or journeys.py broken; run scripts/install-deps")
  set_tests_properties(e2e_journeys PROPERTIES WILL_FAIL FALSE PASS_REGULAR_EXPRESSION "^$")
else()
  # Sanitizer builds run several times slower: their idle figure is printed,
  # not held to the limit.
  set(atlas_e2e_idle "")
  if(ATLAS_SANITIZE)
    set(atlas_e2e_idle --idle-cpu-report-only)
  endif()
  foreach(journey ${atlas_e2e_journeys})
    add_test(NAME e2e_${journey}
      COMMAND ${Python3_EXECUTABLE} ${atlas_e2e_dir}/run_journey.py ${journey}
        --atlas $<TARGET_FILE:orbelin-atlas> --replay $<TARGET_FILE:orbelin-replay>
        --results ${CMAKE_BINARY_DIR}/e2e-results ${atlas_e2e_idle})
    set_tests_properties(e2e_${journey} PROPERTIES TIMEOUT 240 LABELS e2e)
  endforeach()
endif()
