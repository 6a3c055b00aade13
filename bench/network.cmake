# Packages over loopback: round trips and one-way throughput through
# SocketTcp, against the same bytes through plain send/recv in the same run.
#   bench_network [--benchmark_filter=...]
add_executable(bench_network ${CMAKE_CURRENT_LIST_DIR}/network_bench.cpp)
target_link_libraries(bench_network PRIVATE ZOLT benchmark::benchmark)
