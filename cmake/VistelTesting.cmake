enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

# vistel_add_test(<name> SOURCES ... LIBS ... [LABELS ...] [ENV ...])
# One GoogleTest executable; each test case becomes its own ctest entry.
# Label "core" marks tests that run in the sanitizer build too.
function(vistel_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(env QT_QPA_PLATFORM=offscreen ${T_ENV})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "${env}" TIMEOUT 120)
endfunction()
