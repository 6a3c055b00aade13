#pragma once
// The texture cache: a process-wide store of pictures under integer ids.
// Each picture keeps a copy of its pixels (so writers can save it at any
// time) and gets its GL texture when a GL context is current: at creation,
// else at its first draw, and again in a context that does not know the
// texture's name. txCopy lets several ids share one picture; the picture
// and its GL texture go with the last id.
//
// Ids start at 1, grow by one and are never reused. The cache takes no
// lock: it belongs to the thread that loads and draws, and the calls that
// touch GL (txDraw, txDelete) to the thread whose context is current.
#include <stddef.h>
#include <stdint.h>

extern "C" {

// One cached picture. All fields are private to the cache; tests and
// writers read them through txRecord.
typedef struct TEXTURE_STRUCT {
    int32_t refCount;            // ids naming the record
    int32_t width, height;       // size in pixels
    int32_t texWidth, texHeight; // size of the GL texture, set when it is made
    uint8_t* pixels;             // width x height x 4 bytes RGBA, the first row the picture's bottom row
    float texCoordS[4];          // texture coordinates of the corners lower-left, upper-left,
    float texCoordT[4];          // upper-right, lower-right
    uint32_t glTexture;          // GL texture name; 0 while none is made
    void* glContext;             // the GL context that made glTexture: the only one that may delete it
    int32_t tooLargeLogged;      // the picture exceeded the GL maximum and that was logged
} TEXTURE_STRUCT;

// A new picture of width x height RGBA pixels (rows from the bottom up),
// copied; the GL texture is made now when a context is current. Returns the
// new id, or -1 for a NULL buffer, a size that is not positive, a picture
// of more than 2^31 - 1 bytes, or no memory (nothing is kept).
int txCreate(int width, int height, const uint8_t* rgba);
// A new id naming the same picture, or -1 for an unknown or negative id.
int txCopy(int id);
// Releases the id; the last id frees the picture and deletes its GL texture
// when the context that made it is current (in any other context the name
// is left alone and logged, as it may name another texture there). Returns
// 0, or -1 for an unknown or negative id.
int txDelete(int id);
// Tests only: forgets every picture (GL names are left to their contexts)
// and the table, so the next txCreate starts again at id 1, as in a new
// process. Test programs run many cases in one process; the runtime never
// calls this.
void txResetForTests(void);
// Draws the picture on the quad of corners (x[k], y[k]), k = 0 to 3 in the
// order lower-left, upper-left, upper-right, lower-right, tinted by the
// current colour. Texturing is switched off again, blending left on.
// Returns 0 (also when no texture could be made), or -1 for an unknown or
// negative id or NULL corners.
int txDraw(int id, const float x[4], const float y[4]);
// The picture's pixels as handed to txCreate, or NULL for an unknown id.
const uint8_t* txData(int id);

} // extern "C"

// The byte count of a width x height RGBA picture in `bytes`; false for a
// size that is not positive or above the cache's limit of 2^31 - 1 bytes.
bool txPictureBytes(int width, int height, size_t* bytes);
// The record an id names, or NULL.
const TEXTURE_STRUCT* txRecord(int id);
// Makes the record's GL texture in the current context (nothing without
// one, or for a picture above the GL maximum). Returns true when the record
// has a texture afterwards.
bool txCreateTexture(TEXTURE_STRUCT* record);
