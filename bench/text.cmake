# 10,000 short labels with the baked texture font against the same quads
# from one static buffer, in the same run. Needs a display:
#   xvfb-run -a bench_text
if(TARGET qarn_gl_test_context)
  add_executable(bench_text ${CMAKE_CURRENT_LIST_DIR}/text_bench.cpp)
  target_link_libraries(bench_text PRIVATE ZOLT qarn_gl_test_context Qt5::Gui benchmark::benchmark)
endif()
