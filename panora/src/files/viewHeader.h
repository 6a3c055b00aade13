#pragma once
// The page data of a display definition: the view rectangle in drawing
// units and the background colour. Filled by the file readers, written by
// the writers; every field is public.
extern "C" {

typedef struct VIEW_HEADER_STRUCT {
    float r, g, b;           // background colour, 0 to 1
    float x, y;              // lower-left corner of the view rectangle
    float width, height;     // size of the view rectangle
    char legacyText[5][128]; // texts of some early revisions; the runtime does not use them
} VIEW_HEADER_STRUCT;

} // extern "C"

// Groups nested deeper than this refuse the whole definition, in every
// file format.
constexpr int kMaxGroupDepth = 64;
