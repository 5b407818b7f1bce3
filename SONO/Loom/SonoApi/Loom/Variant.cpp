/*
 * Assigns, copies, clears and compares variants whose payload is one word plus, for strings, a
 * text. A shared payload is a heap-allocated clone of the handle owned by the variant, so each
 * path that replaces the value goes through Clear, which deletes it. Strings also keep their hash
 * in the word, which lets them be compared with plain numeric keys.
 */
#include "Variant.h"

#include "Hash.h"

namespace Loom {

tVariant& tVariant::operator=(const char* text) {
  Clear();
  mKind = kVariantString;
  mText = cString(text);
  mWord = Hash(mText);
  return *this;
}

tVariant& tVariant::operator=(const cString& text) {
  return *this = text.c_str();
}

tVariant& tVariant::operator=(const cSharedPtrBase& shared) {
  // Cloned before Clear, because shared may be the very handle this variant owns and is about to
  // delete.
  cSharedPtrBase* handle = shared.MakeNewClone();
  Clear();
  mKind = kVariantShared;
  mWord = reinterpret_cast<uintptr_t>(handle);
  return *this;
}

// Resets only the kind and a shared word; mText and other words keep stale contents.
void tVariant::Clear() {
  if (mKind == kVariantShared) {
    delete Shared();
    mWord = 0;
  }
  mKind = kVariantUndefined;
}

void tVariant::Copy(const tVariant& other) {
  if (this == &other)
    return;
  // The new clone is made while both variants are still intact.
  cSharedPtrBase* handle =
      other.mKind == kVariantShared && other.Shared() ? other.Shared()->MakeNewClone() : nullptr;
  Clear();
  mKind = other.mKind;
  mWord = other.mWord;
  if (mKind == kVariantShared)
    mWord = reinterpret_cast<uintptr_t>(handle);
  else if (mKind == kVariantString)
    mText = other.mText;
}

void* tVariant::AsPointer() const {
  if (mKind == kVariantShared)
    return Shared() ? Shared()->Object() : nullptr;
  return reinterpret_cast<void*>(static_cast<uintptr_t>(mWord));
}

// Undefined, pointer and shared values compare unequal to everything, even themselves. An unsigned
// equals a string when it matches the low 32 bits of the string's hash.
bool tVariant::operator==(const tVariant& other) const {
  switch (mKind) {
  case kVariantBool:
    return other.mKind == kVariantBool && (mWord & 0xFF) == (other.mWord & 0xFF);
  case kVariantUnsigned:
    return (other.mKind == kVariantUnsigned || other.mKind == kVariantString) &&
           AsUnsigned() == other.AsUnsigned();
  case kVariantLong:
    return other.mKind == kVariantLong && AsUnsigned() == other.AsUnsigned();
  case kVariantFloat:
    return other.mKind == kVariantFloat && AsFloat() == other.AsFloat();
  case kVariantString:
    if (other.mKind == kVariantUnsigned)
      return AsUnsigned() == other.AsUnsigned();
    return other.mKind == kVariantString && mText == other.mText;
  default:
    return false;
  }
}

} // namespace Loom
