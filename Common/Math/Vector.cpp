#include "Math/Vector.h"

namespace ZOLT {
namespace Math {

// The float and double instances live in the library once.
template struct Vector2<float>;
template struct Vector2<double>;
template struct Vector3<float>;
template struct Vector3<double>;
template struct Vector4<float>;
template struct Vector4<double>;
template struct Matrix4<float>;
template struct Matrix4<double>;

} // namespace Math
} // namespace ZOLT
