#pragma once
// Symbol files: line-oriented text whose German keywords describe drawing
// symbols ("SYMBOL-NR." and a reference point, then vectors, rectangles,
// filled rectangles, circles, arcs, polygon edges and one-word texts in
// integer coordinates with RGB colours). Each symbol becomes a group
// element (named "SYMBOL <n>") appended to the caller's list; texts get
// font handles in the GL context current during the call.
#include "elements/element.h"

extern "C" {

// 0 when the file was read to its end, whether it held any symbol or not;
// -1 with "cannot open file <path>" at log level 1 when it cannot be opened
// or is not a regular file.
int loadSymbolFile(const char* path, ELEMENT_STRUCT** elements);

} // extern "C"
