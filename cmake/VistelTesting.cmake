enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

# vistel_add_test(<name> SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest executable; each test case becomes its own ctest entry.
# Label "core" marks tests that run in the sanitizer build too; label "control" the diagram
# control's tests, which run again in a sanitizer build of the control alone.
# Test discovery cannot carry list-valued properties, so there is a single label
# per test and tests that need more environment set it themselves.
function(vistel_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  list(LENGTH T_LABELS nlabels)
  if(nlabels GREATER 1)
    message(FATAL_ERROR "vistel_add_test(${name}): one label only")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(props ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 120)
  if(T_LABELS)
    list(APPEND props LABELS ${T_LABELS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()
