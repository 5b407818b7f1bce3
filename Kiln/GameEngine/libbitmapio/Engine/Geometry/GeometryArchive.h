#pragma once
#include "Engine/Archive.h"
#include "Engine/Geometry/Matrix22.h"
#include "Engine/Geometry/Matrix23.h"
#include "Engine/Geometry/Matrix33.h"
#include "Engine/Geometry/Matrix34.h"
#include "Engine/Geometry/Quat.h"
#include "Engine/Geometry/Rect.h"
#include "Engine/Geometry/Vector.h"

// Geometry values in archives: their fields in order, 4 bytes each, matrices row by row.
namespace Engine {
namespace Geometry {

#define ENGINE_GEOMETRY_ARCHIVE(Type)                                                                        \
  CArchive& operator>>(CArchive& archive, Type& value);                                                      \
  CArchive& operator<<(CArchive& archive, const Type& value);

ENGINE_GEOMETRY_ARCHIVE(CVector2)
ENGINE_GEOMETRY_ARCHIVE(CVector3)
ENGINE_GEOMETRY_ARCHIVE(CVector4)
ENGINE_GEOMETRY_ARCHIVE(CPoint)
ENGINE_GEOMETRY_ARCHIVE(CRect)
ENGINE_GEOMETRY_ARCHIVE(CRectF)
ENGINE_GEOMETRY_ARCHIVE(CMatrix22)
ENGINE_GEOMETRY_ARCHIVE(CMatrix23)
ENGINE_GEOMETRY_ARCHIVE(CMatrix33)
ENGINE_GEOMETRY_ARCHIVE(CMatrix34)
ENGINE_GEOMETRY_ARCHIVE(CQuat)
ENGINE_GEOMETRY_ARCHIVE(CAXYZ)

#undef ENGINE_GEOMETRY_ARCHIVE

} // namespace Geometry
} // namespace Engine
