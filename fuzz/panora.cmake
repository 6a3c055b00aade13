# Display runtime: the Base64 texts and path strings of XML view files. Seeds
# come from a generator built on the runtime's own encoder (texts of random
# buffers, wrapped, cut short, with foreign characters) and from path strings
# of every command with hostile numbers.
add_executable(panora_fuzz_seeds panora_seeds.cpp)
target_link_libraries(panora_fuzz_seeds PRIVATE Panora)
add_custom_command(
  OUTPUT ${QARN_FUZZ_CORPUS}/base64/plain-128 ${QARN_FUZZ_CORPUS}/path/path-0
         ${QARN_FUZZ_CORPUS}/expression/typical-0 ${QARN_FUZZ_CORPUS}/pshm/table-2
         ${QARN_FUZZ_CORPUS}/format/format-0
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:panora_fuzz_seeds> ${QARN_FUZZ_CORPUS}
  DEPENDS panora_fuzz_seeds
  COMMENT "Writing the display runtime's fuzzing seeds"
  VERBATIM)
add_custom_target(panora_fuzz_seeds_written
  DEPENDS ${QARN_FUZZ_CORPUS}/base64/plain-128 ${QARN_FUZZ_CORPUS}/path/path-0
          ${QARN_FUZZ_CORPUS}/expression/typical-0 ${QARN_FUZZ_CORPUS}/pshm/table-2
          ${QARN_FUZZ_CORPUS}/format/format-0)

qarn_add_fuzzer(base64_fuzzer
  SOURCES base64_fuzzer.cpp
  LIBS Panora
  CORPUS ${QARN_FUZZ_CORPUS}/base64
  CORPUS_DEPENDS panora_fuzz_seeds_written)
qarn_add_fuzzer(path_fuzzer
  SOURCES path_fuzzer.cpp
  LIBS Panora
  CORPUS ${QARN_FUZZ_CORPUS}/path
  CORPUS_DEPENDS panora_fuzz_seeds_written)

# Data sources: calculator expressions parsed and evaluated, and
# shared-memory segments (the variable table and offset reads and writes)
# over raw bytes, with seeds from the same generator.
qarn_add_fuzzer(expression_fuzzer
  SOURCES expression_fuzzer.cpp
  LIBS Panora
  CORPUS ${QARN_FUZZ_CORPUS}/expression
  CORPUS_DEPENDS panora_fuzz_seeds_written)
qarn_add_fuzzer(pshm_fuzzer
  SOURCES pshm_fuzzer.cpp
  LIBS Panora
  CORPUS ${QARN_FUZZ_CORPUS}/pshm
  CORPUS_DEPENDS panora_fuzz_seeds_written)
# Text action formats from view files: the check and the print with the
# argument the conversion takes.
qarn_add_fuzzer(action_format_fuzzer
  SOURCES action_format_fuzzer.cpp
  LIBS Panora
  CORPUS ${QARN_FUZZ_CORPUS}/format
  CORPUS_DEPENDS panora_fuzz_seeds_written)
# The image element's picture loaders: declared sizes against the bytes that
# follow. Seeds from fuzz/seeds/make_image_pixel_seeds.py.
qarn_add_fuzzer(image_pixels_fuzzer
  SOURCES image_pixels_fuzzer.cpp
  LIBS Panora
  CORPUS ${CMAKE_SOURCE_DIR}/fuzz/seeds/image_pixels)

# The binary view file reader. Seeds from the sample-view generator: every
# fixture, a generated definition, groups nested 64 and 65 deep, cut copies
# and hand-made hostile files (huge counts, sizes and lengths, unknown codes
# and revisions, claims a stream may carry); and found inputs
# (seeds/view_file). Its stream readers take claims up to the 64 MiB a
# stream may carry, so one allocation of 64 MiB would never show: both view
# targets allow 16 MB, room for their largest input (4 MB) and the copies a
# load makes of it.
add_custom_command(
  OUTPUT ${QARN_FUZZ_CORPUS}/viewfile/groups
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:sampleview> --seeds ${QARN_FUZZ_CORPUS}/viewfile
  DEPENDS sampleview
  COMMENT "Writing the view file fuzzing seeds"
  VERBATIM)
add_custom_target(view_file_fuzz_seeds DEPENDS ${QARN_FUZZ_CORPUS}/viewfile/groups)
qarn_add_fuzzer(view_file_fuzzer
  SOURCES view_file_fuzzer.cpp
  LIBS Panora
  CORPUS ${QARN_FUZZ_CORPUS}/viewfile ${QARN_INSTRUMENT_PANEL} ${CMAKE_SOURCE_DIR}/fuzz/seeds/view_file
  CORPUS_DEPENDS view_file_fuzz_seeds
  MALLOC_LIMIT_MB 16)
# Views run on the same seeds: loaded from memory, started, a few data passes
# and pointer events, stopped and freed, without GL. Also views whose
# rectangle lies at the ends of float or is not a number (seeds/view_run,
# written by hand), which once stopped the harness itself.
qarn_add_fuzzer(view_run_fuzzer
  SOURCES view_run_fuzzer.cpp
  LIBS Panora
  CORPUS ${QARN_FUZZ_CORPUS}/viewfile ${CMAKE_SOURCE_DIR}/fuzz/seeds/view_file ${CMAKE_SOURCE_DIR}/fuzz/seeds/view_run
  CORPUS_DEPENDS view_file_fuzz_seeds
  MALLOC_LIMIT_MB 16)
foreach(program IN LISTS QARN_FUZZ_PROGRAMS_view_file_fuzzer)
  add_dependencies(${program} instrument_panel) # the shipped instrument panel is a seed too
endforeach()
# Seeds of the older revisions: every reader family's sample from the
# tests' writer of the old layouts, and an old text longer than its file.
add_executable(old_view_seeds old_view_seeds.cpp ${PROJECT_SOURCE_DIR}/panora/tests/files/OldViewWriter.cpp
  ${PROJECT_SOURCE_DIR}/panora/tests/files/OldViewFixtures.cpp)
target_include_directories(old_view_seeds PRIVATE ${PROJECT_SOURCE_DIR}/panora/tests/files)
add_custom_command(
  OUTPUT ${QARN_FUZZ_CORPUS}/viewfile/old-100
  COMMAND old_view_seeds ${QARN_FUZZ_CORPUS}/viewfile
  DEPENDS old_view_seeds
  COMMENT "Writing the view file fuzzing seeds of the older revisions"
  VERBATIM)
add_custom_target(old_view_fuzz_seeds DEPENDS ${QARN_FUZZ_CORPUS}/viewfile/old-100)
foreach(program IN LISTS QARN_FUZZ_PROGRAMS_view_file_fuzzer)
  add_dependencies(${program} old_view_fuzz_seeds)
endforeach()
