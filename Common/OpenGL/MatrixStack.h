#pragma once
// The one model-view-projection stack of the GL layer: 32 levels, shared by
// every context and every drawing class of the process (GL thread only).
// Transforms multiply the current matrix on the right, like the classic GL
// matrix calls: the one applied last acts first on the vertices.
#include "Math/Vector.h"

namespace ZOLT {
namespace OpenGL {

void MatrixSet(const ZOLT::Math::Matrix4<float>& m);
ZOLT::Math::Matrix4<float> MatrixGet();
void MatrixLoadIdent();
// Copies the current matrix one level up; at the top level (31) does nothing.
void MatrixPush();
// Goes one level down; at level 0 does nothing.
void MatrixPop();
void MatrixTranslate(double x, double y, double z);
void MatrixScale(double x, double y, double z);
// Angle in degrees; the axis is not normalised (a longer axis also scales).
void MatrixRotate(double angle, double x, double y, double z);
void MatrixMult(const ZOLT::Math::Matrix4<float>& m);
// Sends the current matrix as "mvp" to the active program of the GL handler;
// does nothing while no standard program is active.
void MatrixActivate();

} // namespace OpenGL
} // namespace ZOLT
