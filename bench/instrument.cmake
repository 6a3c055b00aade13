# The instrument page: its variables against the value lookups alone, and a
# paint of the panel against a paint that only clears. Links the tests' GL
# harness, so it is built only with the tests on. Needs a display:
#   xvfb-run -a bench_instrument
if(TARGET qarn_gl_test_context AND TARGET qarn_ui)
  add_executable(bench_instrument ${CMAKE_CURRENT_LIST_DIR}/instrument_bench.cpp)
  target_link_libraries(bench_instrument PRIVATE qarn_ui qarn_gl_test_context Qt5::Gui GLEW::GLEW OpenGL::GL
    benchmark::benchmark)
  target_compile_definitions(bench_instrument PRIVATE QARN_SAMPLE_DIR="${QARN_SAMPLE_DIR}"
    QARN_PANEL_FILE="${QARN_INSTRUMENT_PANEL}")
  add_dependencies(bench_instrument sample_card sample_profile instrument_panel)
endif()
