# The display runtime: variable lookup by name in its hash table against
# std::unordered_map.
add_executable(bench_panora_hash ${CMAKE_CURRENT_LIST_DIR}/panora_hash_bench.cpp)
target_link_libraries(bench_panora_hash PRIVATE Panora benchmark::benchmark)

# The data exchange (Internal Data, and SHM DATA with swaps) against plain
# loops, and calculator expressions against compiled C++.
add_executable(bench_panora_sources ${CMAKE_CURRENT_LIST_DIR}/panora_sources_bench.cpp)
target_link_libraries(bench_panora_sources PRIVATE Panora benchmark::benchmark)
