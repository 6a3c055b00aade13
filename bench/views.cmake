# The analysis pages on a 3-hour power cycle: the limit, warning-lamp and
# value-table builds once per load, and what each 20 ms replay tick costs.
# The pages run on the offscreen platform.
#   bench_views
#   QARN_BENCH_VIEWS_CARD=<dir> QARN_BENCH_VIEWS_RECORDS=<n> bench_views
# The CSV export is measured against the former writer kept in the tests.
add_executable(bench_views ${CMAKE_CURRENT_LIST_DIR}/views_bench.cpp
  ${CMAKE_SOURCE_DIR}/app/tests/core/exports/CsvReference.cpp)
target_include_directories(bench_views PRIVATE ${CMAKE_SOURCE_DIR}/app/tests/core/exports)
target_link_libraries(bench_views PRIVATE qarn_ui qarn_views qarn_exports benchmark::benchmark)
target_compile_definitions(bench_views PRIVATE
  QARN_SAMPLECARD="$<TARGET_FILE:samplecard>"
  QARN_SAMPLE_PROFILE="${QARN_SAMPLE_DIR}/Profile.xml")
add_dependencies(bench_views samplecard sample_profile)
