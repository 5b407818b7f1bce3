/*
 * Holds a value of one of several kinds in a 64-bit word, with a separate text for strings.
 * Constructors and setters write kind and word together, and the reads take the word as it is
 * without checking or converting, so callers look at Kind first. A variant of the shared kind owns
 * its handle, which is why copying goes through Copy and destruction through Clear.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <map>

#include "LoomString.h"
#include "SharedPtr.h"

namespace Loom {

using tFloatMap = std::map<uint32_t, float>;

enum e_VariantKind : int32_t {
  kVariantUndefined = 0,
  kVariantBool = 1,
  kVariantUnsigned = 2,
  kVariantLong = 3,
  kVariantFloat = 4,
  kVariantString = 5,
  kVariantPointer = 6,
  kVariantShared = 7,
};

// Typed value; typed reads reinterpret the value word whatever the kind.
// The word is 64 bits wide so that pointers fit; 32-bit reads use its low half.
class tVariant {
public:
  tVariant() = default;
  tVariant(bool value) : mKind(kVariantBool) { SetWord(value ? 1u : 0u); }
  tVariant(uint32_t value) : mKind(kVariantUnsigned) { SetWord(value); }
  tVariant(float value) : mKind(kVariantFloat) { SetFloat(value); }
  // The constructors that delegate to an assignment or to Copy rely on the member initializers
  // below: Clear runs first and must find the undefined kind, or it would delete a garbage
  // pointer.
  tVariant(const char* text) { *this = text; }
  tVariant(const cString& text) { *this = text; }
  tVariant(const cSharedPtrBase& shared) { *this = shared; }
  tVariant(const tVariant& other) { Copy(other); }
  ~tVariant() { Clear(); }

  tVariant& operator=(const tVariant& other) {
    if (this != &other)
      Copy(other);
    return *this;
  }
  tVariant& operator=(const char* text);
  tVariant& operator=(const cString& text);
  tVariant& operator=(const cSharedPtrBase& shared);

  void Clear();
  void Copy(const tVariant& other);
  bool operator==(const tVariant& other) const;
  bool operator!=(const tVariant& other) const { return !(*this == other); }

  int32_t Kind() const { return mKind; }
  // Meaningful for the string kind only, since a later change of kind leaves the old text behind.
  const cString& Text() const { return mText; }

  bool AsBool() const { return (mWord & 0xFF) != 0; }
  // No numeric conversion takes place: a variant holding the float 1.0f reads here as 0x3F800000,
  // that is 1065353216.
  uint32_t AsUnsigned() const { return static_cast<uint32_t>(mWord); }
  int32_t AsLong() const { return static_cast<int32_t>(static_cast<uint32_t>(mWord)); }
  float AsFloat() const {
    uint32_t bits = AsUnsigned();
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
  }
  // Kind 7: the shared payload; otherwise the raw word.
  void* AsPointer() const;

  // Writers that set the kind together with the word.
  void SetBool(bool value) { Set(kVariantBool, value ? 1u : 0u); }
  void SetUnsigned(uint32_t value) { Set(kVariantUnsigned, value); }
  // Goes through uint32_t so that the upper half of the word stays zero: -1 is stored as
  // 0x00000000FFFFFFFF, and AsLong turns it back into -1.
  void SetLong(int32_t value) { Set(kVariantLong, static_cast<uint32_t>(value)); }
  void SetFloatValue(float value) {
    Clear();
    mKind = kVariantFloat;
    SetFloat(value);
  }
  void SetPointer(void* pointer) {
    Clear();
    mKind = kVariantPointer;
    mWord = reinterpret_cast<uintptr_t>(pointer);
  }

private:
  void Set(int32_t kind, uint32_t word) {
    Clear();
    mKind = kind;
    SetWord(word);
  }
  void SetWord(uint32_t word) { mWord = word; }
  void SetFloat(float value) {
    uint32_t bits;
    // memcpy moves the bit pattern without breaking the aliasing rules.
    memcpy(&bits, &value, sizeof bits);
    mWord = bits;
  }
  // Valid for kVariantShared only; with other kinds the word is not a handle.
  cSharedPtrBase* Shared() const { return reinterpret_cast<cSharedPtrBase*>(static_cast<uintptr_t>(mWord)); }

  uint64_t mWord = 0;
  cString mText;
  int32_t mKind = kVariantUndefined;
};

} // namespace Loom
