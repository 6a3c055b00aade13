/*
 * Keeps pictures in a hash table from integer ids to heap records, each holding its own copy of
 * the RGBA pixels and, once made, a GL texture name with the context that made it. txCreate sets
 * the table up on first use, copies the pixels, gives the record an id and tries to make its
 * texture. txCopy files the same record under another id and raises its count; txDelete removes
 * one id and frees the record with its last id. txDraw remakes a missing or unknown texture before
 * drawing a textured quad. All state lives in `txi`, which txResetForTests returns to its initial
 * values.
 */
#include "elements/texture.h"

#include "util/alloc.h"
#include "util/apiLinux.h"
#include "util/log.h"
#include "util/mpiHash.h"

#include <GL/gl.h>

#include <climits>
#include <cstdlib>

namespace {

// The cache's process-wide state: ids to records, made on the first txCreate.
struct TextureCache {
    // Id to record; a record shared by txCopy sits under several ids, one per reference.
    MPI_HASH_STRUCT* table = nullptr;
    bool initialised = false;
    // The id the next insert hands out; it only grows, so ids are never reused while the table
    // lives.
    int nextId = 1;
};
TextureCache txi;

// Corners in the order lower-left, upper-left, upper-right, lower-right: the whole picture spans
// the quad, with t = 0 at the first pixel row.
constexpr float kTexCoordS[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr float kTexCoordT[4] = {0.0f, 1.0f, 1.0f, 0.0f};

TEXTURE_STRUCT* find(int id)
{
    // Negative ids and a cache not yet created give NULL without touching the table.
    if (id < 0 || !txi.initialised)
        return nullptr;
    return static_cast<TEXTURE_STRUCT*>(mpiHashSearch(txi.table, static_cast<uint32_t>(id)));
}

// A new id for the record, or -1 when the ids are used up or the table
// cannot take it.
int insert(TEXTURE_STRUCT* record)
{
    // The counter stops at INT_MAX instead of wrapping into negative ids, which find rejects.
    if (txi.nextId == INT_MAX)
        return -1;
    const int id = txi.nextId;
    // nextId advances only after a successful insert, so a failed insert uses up no id.
    if (mpiHashInsert(txi.table, static_cast<uint32_t>(id), record) != 0)
        return -1;
    ++txi.nextId;
    return id;
}

// Looks at the fourth byte of each pixel; one alpha below 255 is enough for an RGBA internal
// format.
bool anyTranslucent(const uint8_t* rgba, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i)
        if (rgba[4 * i + 3] < 255)
            return true;
    return false;
}

// Linear filtering without mipmaps, edge clamping and modulation by the current colour, set again
// on every bind.
void bindWithParameters(GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

} // namespace

bool txPictureBytes(int width, int height, size_t* bytes)
{
    // Example: 1000 x 1000 gives 4,000,000 bytes; 30000 x 30000 gives 3,600,000,000, above
    // INT32_MAX, so false.
    if (width <= 0 || height <= 0)
        return false;
    // Pictures come from files: the count is formed in 64 bits and held to
    // what a signed 32-bit count, the files' own limit, can name.
    const uint64_t count = uint64_t(width) * uint64_t(height) * 4u;
    if (count > uint64_t(INT32_MAX))
        return false;
    if (bytes)
        *bytes = size_t(count);
    return true;
}

const TEXTURE_STRUCT* txRecord(int id)
{
    return find(id);
}

bool txCreateTexture(TEXTURE_STRUCT* record)
{
    if (!record || !record->pixels)
        return false;
    void* context = getGlContext();
    // Without a current context nothing is made; txDraw tries again later.
    if (!context) {
        logMsg(PX_LOG_WARNING, "Warning txCreateTexture: no valid openGL context !\n");
        return false;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (record->width > maxSize || record->height > maxSize) {
        // Every draw comes back here; the user needs to hear it once.
        if (!record->tooLargeLogged)
            logMsg(PX_LOG_WARNING, "image too large max = %d\n", maxSize);
        // Set on every oversized attempt, so later draws fail without logging.
        record->tooLargeLogged = 1;
        return false;
    }
    record->texWidth = record->width;
    record->texHeight = record->height;
    for (int k = 0; k < 4; ++k) {
        record->texCoordS[k] = kTexCoordS[k];
        record->texCoordT[k] = kTexCoordT[k];
    }
    const size_t count = size_t(record->width) * size_t(record->height);
    // An all-opaque picture gets an RGB internal format; the upload itself is RGBA either way.
    const GLint format = anyTranslucent(record->pixels, count) ? GL_RGBA : GL_RGB;

    GLuint name = 0;
    glGenTextures(1, &name);
    bindWithParameters(name);
    // Rows of RGBA bytes, packed: the caller's unpack state must not reshape them.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Alignment 4 fits every width, since an RGBA row is always a multiple of four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, format, record->width, record->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 record->pixels);
    glPopClientAttrib();
    record->glTexture = name;
    // Remembered so txDelete can tell whether the current context owns the name.
    record->glContext = context;
    return true;
}

extern "C" {

int txCreate(int width, int height, const uint8_t* rgba)
{
    size_t bytes = 0;
    if (!rgba || !txPictureBytes(width, height, &bytes))
        return -1;
    // A failed table creation leaves `initialised` false, so the next call tries again.
    if (!txi.initialised) {
        txi.table = mpiHashCreate(10);
        if (!txi.table)
            return -1;
        txi.initialised = true;
        txi.nextId = 1;
    }
    auto* record = static_cast<TEXTURE_STRUCT*>(pxiAlloc(sizeof(TEXTURE_STRUCT)));
    if (!record)
        return -1;
    record->pixels = static_cast<uint8_t*>(pxiDuplicate(rgba, bytes));
    if (!record->pixels) {
        std::free(record);
        return -1;
    }
    record->width = width;
    record->height = height;
    record->refCount = 1;
    const int id = insert(record);
    // On a failed insert the pixel copy and the record are freed, so nothing is kept.
    if (id < 0) {
        std::free(record->pixels);
        std::free(record);
        return -1;
    }
    // The result is ignored: the id stays valid without a texture, which a later draw makes.
    txCreateTexture(record);
    return id;
}

int txCopy(int id)
{
    TEXTURE_STRUCT* record = find(id);
    if (!record)
        return -1;
    const int copy = insert(record);
    if (copy < 0)
        return -1;
    ++record->refCount;
    return copy;
}

int txDelete(int id)
{
    TEXTURE_STRUCT* record = find(id);
    if (!record)
        return -1;
    // The id is removed before the count falls, so find no longer knows it even while other ids
    // keep the record.
    mpiHashDelete(txi.table, static_cast<uint32_t>(id));
    if (--record->refCount > 0)
        return 0;
    if (record->glTexture != 0) {
        // A name is only unique within its context's share group: another
        // context may hold a different texture under the same name.
        if (getGlContext() == record->glContext) {
            const GLuint name = record->glTexture;
            glDeleteTextures(1, &name);
        } else {
            logMsg(PX_LOG_WARNING, "txDelete: texture %u belongs to another GL context and is left there\n",
                   record->glTexture);
        }
    }
    std::free(record->pixels);
    std::free(record);
    return 0;
}

void txResetForTests(void)
{
    if (!txi.initialised)
        return;
    // Walks every id ever handed out; deleted ones are skipped by find, and each remaining id
    // lowers the count, so a shared record is freed once, at its last id.
    for (int id = 1; id < txi.nextId; ++id) {
        TEXTURE_STRUCT* record = find(id);
        if (!record)
            continue;
        mpiHashDelete(txi.table, static_cast<uint32_t>(id));
        if (--record->refCount > 0)
            continue;
        std::free(record->pixels);
        std::free(record);
    }
    mpiHashRemove(txi.table);
    // A default TextureCache clears the table pointer and `initialised` and puts nextId back to 1.
    txi = TextureCache();
}

int txDraw(int id, const float x[4], const float y[4])
{
    TEXTURE_STRUCT* record = find(id);
    if (!record || !x || !y)
        return -1;
    if (!getGlContext())
        return 0;
    // The name is zeroed first so that a failed remake leaves the record without a texture rather
    // than with a stale name.
    if (record->glTexture == 0 || !glIsTexture(record->glTexture)) {
        // Not made yet, or drawn in a context that does not know the name.
        record->glTexture = 0;
        if (!txCreateTexture(record))
            return 0;
    }
    // The blend function is not set here; the caller's is used, and blending stays on after the
    // draw.
    glShadeModel(GL_FLAT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    bindWithParameters(record->glTexture);
    glPushMatrix();
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        glTexCoord2f(record->texCoordS[k], record->texCoordT[k]);
        glVertex2f(x[k], y[k]);
    }
    glEnd();
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    return 0;
}

const uint8_t* txData(int id)
{
    const TEXTURE_STRUCT* record = find(id);
    // The record's own copy, freed with the record's last id.
    return record ? record->pixels : nullptr;
}

} // extern "C"
