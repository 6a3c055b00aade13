# The graph: frame reduction and redraw of thirty parameters over a 3-hour
# cycle against the 30 ms refresh. GL benchmarks need a display:
#   xvfb-run -a bench_graph
add_executable(bench_graph ${CMAKE_CURRENT_LIST_DIR}/graph_bench.cpp)
target_link_libraries(bench_graph PRIVATE qarn_ui_graph benchmark::benchmark)
