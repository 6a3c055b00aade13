# Binary view files: loading generated definitions of 1,000 and 10,000
# elements and the instrument panel against reading their bytes, saving
# against a raw write, claims down a pipe against reading them.
#   bench_view_files
add_executable(bench_view_files ${CMAKE_CURRENT_LIST_DIR}/view_files_bench.cpp)
target_link_libraries(bench_view_files PRIVATE Panora sampleview_model benchmark::benchmark)
target_compile_definitions(bench_view_files PRIVATE QARN_PANEL_FILE="${QARN_INSTRUMENT_PANEL}")
add_dependencies(bench_view_files instrument_panel)
