# The moving map: one frame with tiles and a 6-hour flight path against the
# empty globe, and terrain shading against the same frame unshaded, in the
# same run (the terrain written with the terrain tests' DTED writer). Links
# the tests' GL harness, so it is built only with the tests on. Needs a
# display:
#   xvfb-run -a bench_map
if(TARGET qarn_gl_test_context)
  add_executable(bench_map ${CMAKE_CURRENT_LIST_DIR}/map_bench.cpp)
  target_link_libraries(bench_map PRIVATE qarn_ui_map qarn_map TilvaneMap ZOLT qarn_gl_test_context Qt5::Gui
    GLEW::GLEW OpenGL::GL benchmark::benchmark)
  target_include_directories(bench_map PRIVATE ${CMAKE_SOURCE_DIR}/Common/tests/geodetic)
endif()
