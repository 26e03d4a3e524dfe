/*
 * Copies vectors, quaternions and poses component by component, with no change of axes or units.
 */
#pragma once
// Conversions between the engine's glm values and Bullet's.
#include <LinearMath/btTransform.h>

#include "platform/core/math.h"

namespace bg::physics {

inline btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }
inline Vec3 toVec3(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
// Quat takes w first, btQuaternion takes it last: Bullet's identity (0, 0, 0, 1) becomes Quat(1,
// 0, 0, 0).
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace bg::physics
