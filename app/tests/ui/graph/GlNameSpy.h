#pragma once
// Wraps GLEW's entry points for buffer and vertex-array names, which the
// SDK's batches call, while it lives, and tells each name made and deleted.
// GLEW stays in a unit of its own, as in the SDK: Qt's GL headers undefine
// its macros where both meet.
#include <functional>

namespace graphtest {

enum class GlNameKind { Buffer, VertexArray };

class GlNameSpy
{
public:
    // Called after a name is made and before it is deleted, on the thread
    // that calls GL.
    using Record = std::function<void(GlNameKind kind, bool made, unsigned int name)>;

    // Install after the first paint: GLEW fills its pointers then.
    explicit GlNameSpy(Record record);
    ~GlNameSpy();
    GlNameSpy(const GlNameSpy&) = delete;
    GlNameSpy& operator=(const GlNameSpy&) = delete;
};

} // namespace graphtest
