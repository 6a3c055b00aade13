// Kept apart: GLX's header does not mix with GLEW's.
#include <GL/glx.h>

namespace Tilvane {

void* currentGlContext()
{
    return reinterpret_cast<void*>(glXGetCurrentContext());
}

} // namespace Tilvane
