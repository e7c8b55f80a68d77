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
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-home/data;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config;RAIDWARDEN_SOURCE_DIR=${PROJECT_SOURCE_DIR};RAIDWARDEN_BINARY_DIR=${CMAKE_BINARY_DIR};DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/raidwarden-test-bus")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
