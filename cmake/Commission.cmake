# Warnings are errors in our own code; third-party headers come in as system headers.
function(commission_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
endfunction()

# A platform library: shared, so that the host and the plug-in use one copy of
# every class (one meta-object per Qt class across the module boundary).
function(commission_platform_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  commission_warnings(${name})
endfunction()

# A module of the plug-in: a static library linked into the plug-in and into
# the unit tests of that module.
function(commission_module_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  commission_warnings(${name})
endfunction()

# A GoogleTest suite. Each suite runs with the offscreen Qt platform and, when
# it needs the database, clones its own database from the test template.
function(commission_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE commission_testsupport ${ARG_LINKS})
  commission_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  # A suite without the test cluster it needs exits 77 (support/TestMain.cpp): skipped.
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 600
    SKIP_RETURN_CODE 77
    LABELS "${ARG_LABELS}")
endfunction()

# A benchmark run by `./run bench NAME` (target bench_NAME).
function(commission_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
  target_link_libraries(bench_${name} PRIVATE commission_testsupport ${ARG_LINKS})
  commission_warnings(bench_${name})
endfunction()
