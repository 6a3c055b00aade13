# The GL layer's vertex batches: drawing unchanged strips from their buffers
# and rebuilding them, against the same vertices drawn from one static buffer
# in the same run. Needs a display:
#   xvfb-run -a bench_primitives
if(TARGET qarn_gl_test_context)
  add_executable(bench_primitives ${CMAKE_CURRENT_LIST_DIR}/primitives_bench.cpp)
  target_link_libraries(bench_primitives PRIVATE ZOLT qarn_gl_test_context Qt5::Gui benchmark::benchmark)
endif()
