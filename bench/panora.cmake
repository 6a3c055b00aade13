# The display runtime: variable lookup by name in its hash table against
# std::unordered_map.
add_executable(bench_panora_hash ${CMAKE_CURRENT_LIST_DIR}/panora_hash_bench.cpp)
target_link_libraries(bench_panora_hash PRIVATE Panora benchmark::benchmark)
# The display runtime: 10,000 circles, arcs, polylines, polygons, buttons,
# sliders and groups drawn through their draw functions against an empty
# frame, and a polygon whose fill level changes every frame against an
# unchanging one. Needs a display: xvfb-run -a bench_panora_shapes
if(TARGET qarn_gl_test_context)
  add_executable(bench_panora_shapes ${CMAKE_CURRENT_LIST_DIR}/panora_shapes_bench.cpp)
  target_link_libraries(bench_panora_shapes PRIVATE Panora qarn_gl_test_context Qt5::Gui OpenGL::GL
    benchmark::benchmark)
endif()

# The display runtime: 10,000 elements with mixed actions against the same
# frame without them, and a data pass sampling 100 full graphs against one
# over graphs without actions. Needs a display: xvfb-run -a bench_panora_actions
if(TARGET qarn_gl_test_context)
  add_executable(bench_panora_actions ${CMAKE_CURRENT_LIST_DIR}/panora_actions_bench.cpp)
  target_link_libraries(bench_panora_actions PRIVATE Panora qarn_gl_test_context Qt5::Gui OpenGL::GL
    benchmark::benchmark)
endif()

# The data exchange (Internal Data, and SHM DATA with swaps) against plain
# loops, and calculator expressions against compiled C++.
add_executable(bench_panora_sources ${CMAKE_CURRENT_LIST_DIR}/panora_sources_bench.cpp)
target_link_libraries(bench_panora_sources PRIVATE Panora benchmark::benchmark)

# Views: a direct-path frame of a generated panel against a plain GL loop,
# and setting variables by name through the class against std::unordered_map.
# Needs a display for the frame: xvfb-run -a bench_panora_view
if(TARGET qarn_gl_test_context)
  add_executable(bench_panora_view ${CMAKE_CURRENT_LIST_DIR}/panora_view_bench.cpp)
  target_link_libraries(bench_panora_view PRIVATE Panora qarn_gl_test_context Qt5::Gui OpenGL::GL
    benchmark::benchmark)
endif()
