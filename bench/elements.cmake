# The display elements: an image drawn from the texture cache against a
# fresh upload every frame, a text element against the font library alone.
# Needs a display:
#   xvfb-run -a bench_elements
if(TARGET qarn_gl_test_context)
  add_executable(bench_elements ${CMAKE_CURRENT_LIST_DIR}/elements_bench.cpp)
  target_link_libraries(bench_elements PRIVATE Panora qarn_gl_test_context Qt5::Gui OpenGL::GL benchmark::benchmark)
endif()
