/*
 * Implements a string object that is just one pointer to its characters, with count, length and
 * capacity stored directly before them. Copies share a block and raise its count; before a change,
 * PrepareOwn or Append switches to a private block unless the current one is unshared and large
 * enough. Default strings point at a static block, so m_pData is never null and its header can
 * always be read. SetLength must follow each fill, as it stores the length and the terminator.
 */
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/Assert.h"

namespace Engine {

// Character helpers of the engine's strings.
struct CStringFunctions {
  static int Length(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }
  static int Compare(const char* a, const char* b) { return std::strcmp(a, b); }
};

// Header in front of the characters of a string block.
struct CStringData {
  int32_t m_nRefs; // negative: never shared (the empty block)
  int32_t m_nLength;
  int32_t m_nMaxChars;
  // The characters begin right after the header, which is why GetData can step back from them.
  char* Chars() { return reinterpret_cast<char*>(this + 1); }
};

// The shared empty block: header and an empty text, never counted or freed.
struct CEmptyStringBlock {
  CStringData m_Header;
  char m_Text[4];
};
extern CEmptyStringBlock g_EmptyString;
static_assert(sizeof(CStringData) == 12, "string header is three 32-bit integers");

// A plain increment, not an atomic one, so strings sharing a block must stay on one thread or be
// locked outside.
inline int32_t InterlockedIncrement(int32_t* value) {
  return ++*value;
}
inline int32_t InterlockedDecrement(int32_t* value) {
  return --*value;
}

// Reference-counted narrow string with copy on write.
template <class T, class F = CStringFunctions> class CStringBase {
public:
  CStringBase() : m_pData(EmptyChars()) {}
  // m_pData must already point at a valid block, because Assign reads its header.
  CStringBase(const T* text) : m_pData(EmptyChars()) { Assign(text, F::Length(text)); }
  CStringBase(const T* text, int length) : m_pData(EmptyChars()) { Assign(text, length); }
  CStringBase(const CStringBase& other) : m_pData(EmptyChars()) {
    // The empty block is not counted, so a copy of it just keeps the pointer set above.
    if (other.GetData()->m_nRefs >= 0) {
      m_pData = other.m_pData;
      InterlockedIncrement(&GetData()->m_nRefs);
    }
  }
  ~CStringBase() { Unref(); }

  CStringBase& operator=(const T* text) {
    Assign(text, F::Length(text));
    return *this;
  }
  CStringBase& operator=(const CStringBase& other) {
    if (m_pData == other.m_pData)
      return *this;
    // A counted source is shared. An empty source goes through Assign, which keeps an unshared
    // target block and its capacity.
    if ((GetData()->m_nRefs >= 0 || IsEmptyBlock()) && other.GetData()->m_nRefs >= 0) {
      Release();
      m_pData = other.m_pData;
      InterlockedIncrement(&GetData()->m_nRefs);
    } else {
      Assign(other.m_pData, other.GetLength());
    }
    return *this;
  }

  // Formats like vsnprintf; returns the new length.
  int Format(const T* format, va_list args) {
    ENGINE_ASSERT(format != NULL);
    va_list measure;
    va_copy(measure, args);
    // The first pass only measures, using up its own copy of the list, so args is still unread for
    // the second.
    int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed < 0)
      needed = 0;
    T* buffer = PrepareOwn(needed);
    if (needed > 0)
      std::vsnprintf(buffer, static_cast<size_t>(needed) + 1, format, args);
    SetLength(needed);
    return needed;
  }

  // Makes room for `length` characters in a block of this string's own and
  // returns it; the caller fills the characters and the length is set.
  T* GetBufferSetLength(int length) {
    // With a length of zero or less this may return the static empty text, which must not be
    // written.
    T* buffer = PrepareOwn(length);
    SetLength(length);
    return buffer;
  }

  void Release() {
    Unref();
    m_pData = EmptyChars();
  }

  int GetLength() const { return GetData()->m_nLength; }
  bool IsEmpty() const { return GetLength() == 0; }
  const T* GetString() const { return m_pData; }
  operator const T*() const { return m_pData; }
  T operator[](int index) const { return m_pData[index]; }

  CStringBase& operator+=(const CStringBase& other) { return Append(other.m_pData, other.GetLength()); }
  CStringBase& operator+=(const T* text) { return Append(text, F::Length(text)); }
  friend CStringBase operator+(const CStringBase& a, const CStringBase& b) {
    CStringBase result(a);
    result += b;
    return result;
  }
  // Compares by stored length, so embedded zeros count; the overload for plain text stops at the
  // first zero.
  friend bool operator==(const CStringBase& a, const CStringBase& b) {
    return a.GetLength() == b.GetLength() && std::memcmp(a.m_pData, b.m_pData, a.GetLength()) == 0;
  }
  friend bool operator==(const CStringBase& a, const T* b) { return F::Compare(a.m_pData, b ? b : "") == 0; }
  friend bool operator!=(const CStringBase& a, const CStringBase& b) { return !(a == b); }
  friend bool operator!=(const CStringBase& a, const T* b) { return !(a == b); }

  // Test hooks: the block header of this string.
  int GetRefCount() const { return GetData()->m_nRefs; }
  int GetCapacity() const { return GetData()->m_nMaxChars; }

private:
  static T* EmptyChars() { return g_EmptyString.m_Text; }
  CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pData) - 1; }
  bool IsEmptyBlock() const { return m_pData == EmptyChars(); }

  static T* AllocBlock(int capacity) {
    ENGINE_ASSERT(capacity >= 0);
    // One extra byte holds the terminator: capacity 7 takes 12 + 7 + 1 = 20 bytes.
    auto* data =
        static_cast<CStringData*>(std::malloc(sizeof(CStringData) + static_cast<size_t>(capacity) + 1));
    if (!data)
      std::abort();
    data->m_nRefs = 1;
    data->m_nLength = 0;
    data->m_nMaxChars = capacity;
    data->Chars()[0] = 0;
    return data->Chars();
  }

  void Unref() {
    if (IsEmptyBlock() || GetData()->m_nRefs < 0)
      return;
    if (InterlockedDecrement(&GetData()->m_nRefs) <= 0)
      std::free(GetData());
  }

  // A block of this string's own with room for `length` characters.
  T* PrepareOwn(int length) {
    if (length <= 0) {
      // Clearing a shared string drops its reference, while a sole owner keeps its block for
      // reuse.
      if (GetData()->m_nRefs > 1 || IsEmptyBlock()) {
        Release();
        return EmptyChars();
      }
      return m_pData;
    }
    // A new block does not carry the old text over, so this suits replacing, not appending.
    if (GetData()->m_nRefs > 1 || GetData()->m_nMaxChars < length || IsEmptyBlock()) {
      Unref();
      m_pData = AllocBlock(length);
    }
    return m_pData;
  }

  void SetLength(int length) {
    // The static block serves all default strings and must never be written.
    if (IsEmptyBlock())
      return;
    ENGINE_ASSERT(GetData()->m_nRefs <= 1);
    ENGINE_ASSERT(length <= GetData()->m_nMaxChars);
    GetData()->m_nLength = length;
    m_pData[length] = 0;
  }

  void Assign(const T* text, int length) {
    // text may point into this string: an unshared block is then big enough and stays, a shared
    // one is kept alive by its other owners, and memmove copes with overlap.
    T* buffer = PrepareOwn(length);
    if (length > 0)
      std::memmove(buffer, text, static_cast<size_t>(length));
    SetLength(length);
  }

  CStringBase& Append(const T* text, int length) {
    if (length <= 0)
      return *this;
    int oldLength = GetLength();
    int total = oldLength + length;
    if (GetData()->m_nRefs > 1 || IsEmptyBlock() || GetData()->m_nMaxChars < total) {
      // Capacities run 7, 15, 31 and stay above the total, so a total of 7 takes 15.
      int capacity = 7;
      while (capacity <= total)
        capacity = capacity * 2 + 1;
      T* block = AllocBlock(capacity);
      std::memcpy(block, m_pData, static_cast<size_t>(oldLength));
      // Copied before Unref, because text may lie in the old block, as in s += s.
      std::memcpy(block + oldLength, text, static_cast<size_t>(length));
      Unref();
      m_pData = block;
    } else {
      std::memmove(m_pData + oldLength, text, static_cast<size_t>(length));
    }
    SetLength(total);
    return *this;
  }

  T* m_pData;
};

typedef CStringBase<char, CStringFunctions> CString;

} // namespace Engine
