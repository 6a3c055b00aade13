# Terrain heights and normals from loaded tiles, against a plain bilinear
# lookup in an array of the same samples.
#   bench_terrain
add_executable(bench_terrain ${CMAKE_CURRENT_LIST_DIR}/terrain_bench.cpp)
target_include_directories(bench_terrain PRIVATE ${CMAKE_SOURCE_DIR}/Common/tests/geodetic)
target_link_libraries(bench_terrain PRIVATE ZOLT benchmark::benchmark)
