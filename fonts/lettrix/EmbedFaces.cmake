# cmake -DMANIFEST=<prebuild/MANIFEST> -DOUTPUT=<file.cpp> -P EmbedFaces.cmake
#
# Writes the table of compiled-in faces: each file of the manifest becomes a
# read-only byte array named after its face (arial, helvB08, ...), embedded by
# the assembler. Every file is checked against its SHA-256 first; the sums
# also go into the source text, so a compiler cache never serves old faces.
get_filename_component(dir ${MANIFEST} DIRECTORY)
file(STRINGS ${MANIFEST} lines REGEX "^[^#]")
set(blobs "")
set(table "")
set(count 0)
foreach(line ${lines})
  string(REPLACE " " ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 4 sum)
  if(NOT name MATCHES "^[A-Za-z][A-Za-z0-9]*$")
    message(FATAL_ERROR "${MANIFEST}: bad face name '${name}'")
  endif()
  file(SHA256 ${dir}/${file} actual)
  if(NOT actual STREQUAL sum)
    message(FATAL_ERROR "${dir}/${file}: SHA-256 ${actual} differs from the manifest's ${sum}")
  endif()
  string(APPEND blobs
    "// ${file} ${sum}\n"
    "asm(\".pushsection .rodata.lettrix,\\\"a\\\",@progbits\\n\"\n"
    "    \".balign 16\\n.hidden ${name}\\n.type ${name},@object\\n${name}:\\n\"\n"
    "    \".incbin \\\"${dir}/${file}\\\"\\n\"\n"
    "    \".hidden ${name}_end\\n${name}_end:\\n.popsection\\n\");\n"
    "extern \"C\" FACE_BYTES ${name}[];\n"
    "extern \"C\" FACE_BYTES ${name}_end[];\n")
  string(APPEND table "    {\"${name}\", ${name}, ${name}_end},\n")
  math(EXPR count "${count} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp
  "// Written by EmbedFaces.cmake from ${MANIFEST}: do not edit.\n"
  "#include \"ftBuildin.h\"\n\n"
  "#define FACE_BYTES __attribute__((visibility(\"hidden\"))) const unsigned char\n\n"
  "${blobs}\n"
  "const FNT_BUILDIN_FACE ftiBuildinFaces[] = {\n${table}};\n"
  "const int ftiBuildinFaceCount = ${count};\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
