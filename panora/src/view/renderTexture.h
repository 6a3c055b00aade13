#pragma once
// The view's render texture: 1024 x 1024 RGBA texels holding the view
// rectangle as last rendered, made in and deleted with the GL context
// current when it was made. A view drawn in several contexts keeps one
// texture in each and finds it again when it comes back to that context.
// It is rendered off screen (a framebuffer object with a colour, depth and
// stencil buffer of its own) and copied into the texture, so rendering it
// leaves the caller's frame untouched; a context without framebuffer
// objects renders it in the caller's frame, which it clears. A view larger
// than the texture keeps only what fits.
#include "view/pxView.h"

extern "C" {

// Texture side in texels.
enum { PX_RENDER_TEXTURE_SIZE = 1024 };

// Makes the view's texture of the current context (zero texels, linear
// filtering, repeat, replace).
int createRenderTexture(VIEW_STRUCT* view);
// Projection on the header rectangle, viewport of its size, identity model-view.
int renderSetViewport(VIEW_STRUCT* view);
// Draws the texture as one quad over the header rectangle.
int drawRenderTexture(VIEW_STRUCT* view);
// Copies the lower-left pixels of the frame being read, as many as the view
// rectangle covers (at most the texture's side), into the texture at 0, 0.
int fillRenderTexture(VIEW_STRUCT* view);
// Calls the view's display list textureList (nothing sets one).
int drawListTexture(VIEW_STRUCT* view);
// The caller's viewport, kept process-wide while a texture is rendered.
int renderSaveViewport(void);
int restoreViewPort(void);

// Renders the view into its texture of the current context, making that
// texture first when the view has none there yet; `render` draws the
// view's content. Without framebuffer objects the render
// goes to the caller's frame, said once per view at log level 1. Returns 0.
int pxiRenderIntoTexture(VIEW_STRUCT* view, void (*render)(VIEW_STRUCT*));
// Deletes the view's texture of the current GL context; those of other
// contexts (all of them with none current) are left there, each logged.
void pxiDeleteRenderTexture(VIEW_STRUCT* view);

} // extern "C"
