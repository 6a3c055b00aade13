# The idle window: the program's main window with the sample card's first
# cycle loaded, each page shown in turn with nothing touched, and the
# processor time the process takes meanwhile. Needs a display:
#   xvfb-run -a -s "-screen 0 1280x1024x24" bench_idle
if(TARGET qarn_ui)
  add_executable(bench_idle ${CMAKE_CURRENT_LIST_DIR}/idle_bench.cpp)
  # As the program itself: the display runtime finds the OS helpers in it.
  set_target_properties(bench_idle PROPERTIES ENABLE_EXPORTS ON)
  target_link_libraries(bench_idle PRIVATE qarn_osapi qarn_ui qarn_core qarn_resources ZOLT Panora
    benchmark::benchmark)
  target_compile_definitions(bench_idle PRIVATE QARN_SAMPLE_DIR="${QARN_SAMPLE_DIR}")
  add_dependencies(bench_idle sample_card sample_profile qarn_resource_files instrument_panel)
endif()
