# XML view files and symbol files: seeds written by a generator built on the
# runtime's own writer (a definition with every element and action kind, cut
# short, nested to the limit and beyond, broken bitmaps, odd values) and
# hand-made symbol files. The dictionary serves both targets.
add_executable(xml_view_seeds xml_view_seeds.cpp)
target_link_libraries(xml_view_seeds PRIVATE Panora)
add_custom_command(
  OUTPUT ${QARN_FUZZ_CORPUS}/xml_view/written.xml ${QARN_FUZZ_CORPUS}/symbol/every-keyword
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:xml_view_seeds> ${QARN_FUZZ_CORPUS}
  DEPENDS xml_view_seeds
  COMMENT "Writing the XML view file and symbol file fuzzing seeds"
  VERBATIM)
add_custom_target(xml_view_seeds_written
  DEPENDS ${QARN_FUZZ_CORPUS}/xml_view/written.xml ${QARN_FUZZ_CORPUS}/symbol/every-keyword)

qarn_add_fuzzer(xml_view_fuzzer
  SOURCES xml_view_fuzzer.cpp
  LIBS Panora
  CORPUS ${QARN_FUZZ_CORPUS}/xml_view
  CORPUS_DEPENDS xml_view_seeds_written)
qarn_add_fuzzer(symbol_file_fuzzer
  SOURCES symbol_file_fuzzer.cpp
  LIBS Panora
  CORPUS ${QARN_FUZZ_CORPUS}/symbol
  CORPUS_DEPENDS xml_view_seeds_written)
