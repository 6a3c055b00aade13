# qarn_add_test(<name> SOURCES ... [LIBS ...] [GUI] [GL])
#
# One GoogleTest executable; every test case runs in a process of its own
# (gtest_discover_tests), so singletons never leak state between cases.
# GUI tests get a QApplication on Qt's offscreen platform; GL tests get one on
# xcb and must run under Xvfb (./test wraps ctest in xvfb-run).
#
# A developer who runs the program directly runs all its cases in one
# process: one more test, "one_process.<name>" (label one_process), does just
# that, so that no case comes to depend on what another left behind.
#
# The sanitizer builds that ./test makes compile a test program's own
# sources with -Og: at -O2, gtest's macro-heavy cases under the sanitizers
# take four times as long to compile, and the code under test, in its
# libraries, keeps the build type's optimisation.
set(QARN_QUICK_CODE_OPTIONS "")
if(QARN_SANITIZE OR QARN_TSAN)
  set(QARN_QUICK_CODE_OPTIONS -Og)
endif()

# Leak checks: intercept_tls_get_addr=0, because the leak checker's own
# record of dynamic TLS blocks takes a block's bounds from the header an
# older C library kept in front of it; for a block that happens to start 16
# bytes past a page boundary it reads garbage there and crashes at exit
# ("Tracer caught signal 11", seen with one window test whose environment
# put a block there). Without the record the blocks are still scanned, as
# heap reachable from the threads.
set(QARN_LSAN_OPTIONS
  "suppressions=${CMAKE_SOURCE_DIR}/testsupport/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0")

function(qarn_add_test name)
  cmake_parse_arguments(T "GUI;GL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${QARN_QUICK_CODE_OPTIONS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest)
  set(env "QARN_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "QARN_BINARY_DIR=${CMAKE_BINARY_DIR}"
          "LSAN_OPTIONS=${QARN_LSAN_OPTIONS}"
          "UBSAN_OPTIONS=print_stacktrace=1")
  if(T_GL)
    target_link_libraries(${name} PRIVATE qarn_gui_test_main)
    # The GL driver leaks from modules it unloads again, where no suppression
    # can name them: leak checks run in the plain and widget tests only.
    list(APPEND env "QT_QPA_PLATFORM=xcb" "ASAN_OPTIONS=detect_leaks=0")
  elseif(T_GUI)
    target_link_libraries(${name} PRIVATE qarn_gui_test_main)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  # The environment reaches both the test cases and their discovery through
  # an env launcher. Discovery lists the cases right after the link, in
  # parallel with the rest of the build (listing needs no display, see
  # GuiTestMain.cpp), instead of one program after another when CTest starts;
  # a loaded build machine gets a generous time for it.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "env;${env}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE POST_BUILD
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    PROPERTIES TIMEOUT 300)
  # The whole-program runs are the longest tests: a high cost makes CTest
  # start them first, so that none of them is left to run alone at the end.
  add_test(NAME one_process.${name} COMMAND ${name} --gtest_brief=1
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(one_process.${name} PROPERTIES
    ENVIRONMENT "${env}" LABELS one_process TIMEOUT 600 COST 1000)
endfunction()
