#pragma once
// A small signed-distance-field generator for glyph atlases.
//
// sdfBuildDistanceField turns an 8-bit coverage image (0 outside, 255
// inside, grey on anti-aliased edges) into an 8-bit distance field of the
// same size: 127.5 on the outline (the edge at the normalised value 0.5),
// rising inside to 255 at `radius` pixels from the outline and falling
// outside to 0 at `radius` pixels. Grey edge pixels place the outline within
// their pixel, so the field keeps the anti-aliased edge's sub-pixel position.
//
// Output and input may be the same image (strides in bytes, at least the
// width). Returns 1 on success, 0 when the arguments make no image or memory
// runs out (the output is then unchanged).
int sdfBuildDistanceField(unsigned char* out, int outStride, float radius, const unsigned char* image, int width,
                          int height, int stride);
