# The program's own small files and lookups against what they cannot avoid:
# the settings file read through the bounded reader and parsed, against
# reading its bytes; the fault word in force at a replay time, against
# reading a fault matrix's words in order up to that time.
#   bench_app_files
add_executable(bench_app_files ${CMAKE_CURRENT_LIST_DIR}/app_files_bench.cpp)
target_link_libraries(bench_app_files PRIVATE qarn_profile qarn_views benchmark::benchmark)
