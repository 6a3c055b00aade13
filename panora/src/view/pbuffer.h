#pragma once
// The off-screen buffer around a render of the view's texture. The texture
// path renders into a framebuffer object of its own (view/renderTexture.h),
// made and released by each render in the context current at the time, so
// these process-wide calls have nothing to hold: they are kept for hosts
// that call them around their own renders.

extern "C" {

// Returns 0.
int pbufferInit(int width, int height);
void pbufferEnable(void);
void pbufferDisable(void);
void pbufferDestroy(void);

} // extern "C"
