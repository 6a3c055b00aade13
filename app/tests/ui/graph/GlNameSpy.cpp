/*
 * Records every buffer and vertex-array name that GL makes or deletes while a GlNameSpy lives. The
 * constructor saves GLEW's four function pointers and replaces them with template wrappers, each
 * bound at compile time to the saved real pointer and its kind. The destructor puts the real
 * pointers back and drops the callback. All state is file-static, so only one spy can be in effect
 * at a time.
 */
#include <GL/glew.h>

#include "GlNameSpy.h"

namespace graphtest {

namespace {

// Shared by all four wrappers. It is set by the constructor and cleared by the destructor.
GlNameSpy::Record g_record;
// Both kinds of name are made and deleted through entry points of one shape.
PFNGLGENBUFFERSPROC realGenBuffers;
PFNGLDELETEBUFFERSPROC realDeleteBuffers;
PFNGLGENBUFFERSPROC realGenVertexArrays;
PFNGLDELETEBUFFERSPROC realDeleteVertexArrays;

// The real function is called first, because the names exist only after it has filled the array.
template <PFNGLGENBUFFERSPROC* real, GlNameKind kind>
void GLAPIENTRY spyGen(GLsizei n, GLuint* names)
{
    (*real)(n, names);
    for (GLsizei i = 0; i < n; ++i)
        g_record(kind, true, names[i]);
}

// The names are recorded before the real delete, while they are still valid GL names.
template <PFNGLDELETEBUFFERSPROC* real, GlNameKind kind>
void GLAPIENTRY spyDelete(GLsizei n, const GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
        g_record(kind, false, names[i]);
    (*real)(n, names);
}

} // namespace

GlNameSpy::GlNameSpy(Record record)
{
    g_record = std::move(record);
    realGenBuffers = __glewGenBuffers;
    realDeleteBuffers = __glewDeleteBuffers;
    realGenVertexArrays = __glewGenVertexArrays;
    realDeleteVertexArrays = __glewDeleteVertexArrays;
    __glewGenBuffers = spyGen<&realGenBuffers, GlNameKind::Buffer>;
    __glewDeleteBuffers = spyDelete<&realDeleteBuffers, GlNameKind::Buffer>;
    __glewGenVertexArrays = spyGen<&realGenVertexArrays, GlNameKind::VertexArray>;
    __glewDeleteVertexArrays = spyDelete<&realDeleteVertexArrays, GlNameKind::VertexArray>;
}

GlNameSpy::~GlNameSpy()
{
    __glewGenBuffers = realGenBuffers;
    __glewDeleteBuffers = realDeleteBuffers;
    __glewGenVertexArrays = realGenVertexArrays;
    __glewDeleteVertexArrays = realDeleteVertexArrays;
    g_record = nullptr;
}

} // namespace graphtest
