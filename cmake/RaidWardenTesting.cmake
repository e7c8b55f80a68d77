# raidwarden_add_test(NAME SOURCES src... [LIBS lib...] [LABELS label...] [TIMEOUT seconds])
# Builds one QtTest executable and registers it with CTest. Tests run headless, never
# touch the user's real data folders and never reach the real system bus (a restart
# request goes nowhere unless a test puts its own bus in place).
function(raidwarden_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # A run whose totals count skipped functions and no failure is reported as skipped, not
  # as passed. CTest prefers a skip match to a failed exit, so the match is the totals
  # line with no failure followed only by QtTest's closing line: a function's "SKIP" line
  # or a sanitizer report after the totals must not hide a failure.
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    SKIP_REGULAR_EXPRESSION "Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped, [^\n]*\n\\*+ Finished testing of [^\n]*\n?$"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-home/data;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config;RAIDWARDEN_SOURCE_DIR=${PROJECT_SOURCE_DIR};RAIDWARDEN_BINARY_DIR=${CMAKE_BINARY_DIR};DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/raidwarden-test-bus")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
