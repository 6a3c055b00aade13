#pragma once
// The view's render texture: 1024 x 1024 RGBA texels holding the view
// rectangle as last rendered. It is rendered off screen (a framebuffer
// object over the texture, with a depth and stencil buffer of its own), so
// rendering it leaves the caller's frame untouched; a view larger than the
// texture keeps only what fits.
#include "view/pxView.h"

extern "C" {

// Texture side in texels.
enum { PX_RENDER_TEXTURE_SIZE = 1024 };

// Makes the view's texture (zero texels, linear filtering, repeat, replace).
int createRenderTexture(VIEW_STRUCT* view);
// Projection on the header rectangle, viewport of its size, identity model-view.
int renderSetViewport(VIEW_STRUCT* view);
// Draws the texture as one quad over the header rectangle.
int drawRenderTexture(VIEW_STRUCT* view);
// Calls the view's display list textureList (nothing sets one).
int drawListTexture(VIEW_STRUCT* view);
// The caller's viewport, kept process-wide while a texture is rendered.
int renderSaveViewport(void);
int restoreViewPort(void);

// Renders the view into its texture, making the texture first when it has
// none; `render` draws the view's content. Returns 0, or -1 when no
// off-screen target could be made (logged; the texture stays as it was).
int pxiRenderIntoTexture(VIEW_STRUCT* view, void (*render)(VIEW_STRUCT*));
// Deletes the texture when the view has one and a GL context is current.
void pxiDeleteRenderTexture(VIEW_STRUCT* view);

} // extern "C"
