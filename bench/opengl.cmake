# The GL layer's program switches and uniform setters against the raw GL
# calls they wrap, in the same run. Needs a display:
#   xvfb-run -a bench_opengl
# Its offscreen context comes from the test harness (built with the tests).
if(TARGET qarn_gl_test_context)
  add_executable(bench_opengl ${CMAKE_CURRENT_LIST_DIR}/opengl_bench.cpp)
  target_link_libraries(bench_opengl PRIVATE ZOLT qarn_gl_test_context Qt5::Gui benchmark::benchmark)
endif()
