#pragma once
// What a font edit of a text or a graph asks of the font library: a style
// and a size the family actually has.

// The size a fixed-size family offers nearest to `asked` (the first of
// equally near ones); `asked` itself for a scalable or unknown family.
int fontNearestSize(const char* family, int style, int asked);
// `style` when the family has it (or has no styles listed), else the first
// of plain, bold, italic and bold italic that it has.
int fontStyleOf(const char* family, int style);
