# The SDK's file readers against the libraries underneath them: a zipped
# terrain tile against inflating its bytes from memory, a PNG map tile
# against libpng's own RGBA reading.
#   bench_sdk_files
add_executable(bench_sdk_files ${CMAKE_CURRENT_LIST_DIR}/sdk_files_bench.cpp)
target_link_libraries(bench_sdk_files PRIVATE ZOLT ZLIB::ZLIB PNG::PNG benchmark::benchmark)
