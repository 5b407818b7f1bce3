/*
 * Defines an ordered map from name hash to variant, adding typed reads, insert-if-absent and deep
 * copies to std::map. Names given as text are hashed on the way in, so both forms reach the same
 * entry. The typed Value forms read through the untyped one, so a missing key yields the
 * conversion of an undefined variant and leaves the map unchanged.
 */
#pragma once
#include <cstdint>
#include <map>

#include "Variant.h"

namespace Loom {

// Ordered map from name hash to value.
class cPropertySet : public std::map<uint32_t, tVariant> {
public:
  using tBase = std::map<uint32_t, tVariant>;

  cPropertySet() = default;
  // The base starts empty instead of being copied, so that CopyTo alone decides how lists are
  // duplicated.
  cPropertySet(const cPropertySet& other) : tBase() { other.CopyTo(*this); }
  cPropertySet& operator=(const cPropertySet& other) {
    if (this != &other)
      other.CopyTo(*this);
    return *this;
  }
  virtual ~cPropertySet() = default;

  // Adds the pair only when the key is absent.
  void insert(uint32_t hash, const tVariant& value);
  void insert(const char* name, const tVariant& value);
  using tBase::insert;

  // The entry under the key's value word, created undefined when absent.
  tVariant& operator[](const tVariant& key) { return tBase::operator[](key.AsUnsigned()); }
  // Any operator[] declared in this class hides the map's own, so the form for a plain hash is
  // declared again.
  tVariant& operator[](uint32_t key) { return tBase::operator[](key); }

  using tBase::find;
  const_iterator find(const char* name) const;

  // The stored variant, or a shared undefined one.
  const tVariant& Value(const uint32_t& key) const;
  // Has no general definition; a type without a specialization below fails when the program is
  // linked.
  template <class T> T Value(const uint32_t& key) const;
  // The default stands in for an absent key only; an entry that is present but undefined is
  // converted like any other.
  template <class T> T ValueOrDefault(const uint32_t& key, T defaultValue) const {
    return count(key) ? Value<T>(key) : defaultValue;
  }

  int CopyTo(cPropertySet& target) const;
  int CreateClone(cPropertySet** out) const;
};

// Full specializations are ordinary functions to the linker, so they need inline to be defined in
// a header that several sources include.
template <> inline bool cPropertySet::Value<bool>(const uint32_t& key) const {
  return Value(key).AsBool();
}
template <> inline uint32_t cPropertySet::Value<uint32_t>(const uint32_t& key) const {
  return Value(key).AsUnsigned();
}
template <> inline int32_t cPropertySet::Value<int32_t>(const uint32_t& key) const {
  return Value(key).AsLong();
}
template <> inline float cPropertySet::Value<float>(const uint32_t& key) const {
  return Value(key).AsFloat();
}
template <> inline double cPropertySet::Value<double>(const uint32_t& key) const {
  return Value(key).AsFloat();
}
template <> inline void* cPropertySet::Value<void*>(const uint32_t& key) const {
  return Value(key).AsPointer();
}
template <> inline tVariant cPropertySet::Value<tVariant>(const uint32_t& key) const {
  return Value(key);
}

} // namespace Loom
