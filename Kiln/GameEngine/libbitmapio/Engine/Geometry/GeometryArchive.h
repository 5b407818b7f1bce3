/*
 * Declares the archive operators of the geometry types from a single list macro. The list is
 * expanded twice, here for the declarations and in the source file for the definitions, so a type
 * added to it gets both at once. Such a type must be complete at that point and pass the layout
 * check in ReadFields and WriteFields.
 */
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

// Applies the macro to every geometry type that archives.
#define ENGINE_GEOMETRY_TYPES(X)                                                                             \
  X(CVector2)                                                                                                \
  X(CVector3)                                                                                                \
  X(CVector4)                                                                                                \
  X(CPoint)                                                                                                  \
  X(CRect)                                                                                                   \
  X(CRectF)                                                                                                  \
  X(CMatrix22)                                                                                               \
  X(CMatrix23)                                                                                               \
  X(CMatrix33)                                                                                               \
  X(CMatrix34)                                                                                               \
  X(CQuat)                                                                                                   \
  X(CAXYZ)

// Declaration form of the macro. It is undefined again after use so that the source file can reuse
// the name, and includers of this header don't inherit it.
#define ENGINE_GEOMETRY_ARCHIVE(Type)                                                                        \
  CArchive& operator>>(CArchive& archive, Type& value);                                                      \
  CArchive& operator<<(CArchive& archive, const Type& value);

// The entry CQuat, for example, becomes an operator>> taking CQuat& and an operator<< taking const
// CQuat&. No semicolon follows, since the macro body already ends in one.
ENGINE_GEOMETRY_TYPES(ENGINE_GEOMETRY_ARCHIVE)

#undef ENGINE_GEOMETRY_ARCHIVE

} // namespace Geometry
} // namespace Engine
