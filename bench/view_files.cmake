# Binary view files: loading generated definitions of 1,000 and 10,000
# elements against reading their bytes, saving against a raw write.
#   bench_view_files
add_executable(bench_view_files ${CMAKE_CURRENT_LIST_DIR}/view_files_bench.cpp)
target_link_libraries(bench_view_files PRIVATE Panora sampleview_model benchmark::benchmark)
