/*
 * Moves geometry values to and from a CArchive as runs of 4-byte fields. One macro expansion
 * defines a reader and a writer for each listed type, and both pass to a template that walks the
 * object's memory, so the member order of a type is also its stored format.
 */
#include "Engine/Geometry/GeometryArchive.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Engine {
namespace Geometry {

namespace {

// Each value is a plain run of 4-byte fields.
template <class T> CArchive& ReadFields(CArchive& archive, T& value) {
  // Standard layout rules out a vtable pointer, which the raw copy below would overwrite.
  static_assert(std::is_standard_layout<T>::value && sizeof(T) % 4 == 0, "4-byte fields only");
  auto* bytes = reinterpret_cast<unsigned char*>(&value);
  // A CMatrix34 holds 12 floats, so it takes 12 reads, the last one landing at byte 44.
  for (size_t i = 0; i < sizeof(T) / 4; ++i) {
    uint32_t field = 0;
    archive.SafeRead(&field, 4);
    std::memcpy(bytes + i * 4, &field, 4);
  }
  return archive;
}

template <class T> CArchive& WriteFields(CArchive& archive, const T& value) {
  static_assert(std::is_standard_layout<T>::value && sizeof(T) % 4 == 0, "4-byte fields only");
  auto* bytes = reinterpret_cast<const unsigned char*>(&value);
  for (size_t i = 0; i < sizeof(T) / 4; ++i) {
    uint32_t field;
    // memcpy carries the bits over unchanged, whatever the type of the field.
    std::memcpy(&field, bytes + i * 4, 4);
    archive.SafeWrite(&field, 4);
  }
  return archive;
}

} // namespace

// The header undefines its own macro of this name, which leaves the name free here for the version
// with bodies.
#define ENGINE_GEOMETRY_ARCHIVE(Type)                                                                        \
  CArchive& operator>>(CArchive& archive, Type& value) {                                                     \
    return ReadFields(archive, value);                                                                       \
  }                                                                                                          \
  CArchive& operator<<(CArchive& archive, const Type& value) {                                               \
    return WriteFields(archive, value);                                                                      \
  }

ENGINE_GEOMETRY_TYPES(ENGINE_GEOMETRY_ARCHIVE)

} // namespace Geometry
} // namespace Engine
