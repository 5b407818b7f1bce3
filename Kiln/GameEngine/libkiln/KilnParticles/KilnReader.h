#pragma once
#include <cstdint>
#include <string>

#include "Engine/Archive.h"
#include "Engine/StringBase.h"

namespace KilnParticles {

// Reads the values of an effect file through an archive and checks every
// count against what remains of the input before anything is allocated.
class CKilnReader {
public:
  // name: the file's name for messages; null for a host stream (no name).
  CKilnReader(Engine::CArchive& archive, const char* name);

  uint32_t ReadU32() { return Read<uint32_t>(); }
  int32_t ReadI32() { return Read<int32_t>(); }
  float ReadF32() { return Read<float>(); }
  uint8_t ReadU8() { return Read<uint8_t>(); }
  bool ReadBool() { return ReadU32() != 0; }
  void ReadString(Engine::CStringBase<char>& text);
  void SkipString();
  void ReadBytes(void* buffer, long size);

  // A count of elements of at least minBytes each that must fit in the rest;
  // one that cannot is the archive's short read, before anything is allocated.
  uint32_t ReadCount(long minBytes);
  void CheckAvailable(uint32_t count, long minBytes);
  long Remaining();

  // Nesting of sub-emitters; deeper files are refused.
  void EnterEmitter();
  void LeaveEmitter() { --m_nDepth; }
  static const int kMaxEmitterDepth = 32;

  // Smallest emitter and layer records: every curve with one key, nothing nested.
  static const long kMinEmitterBytes = 745;
  static const long kMinLayerBytes = 1477;

  [[noreturn]] void Corrupted() const;

private:
  // One value of exactly its size, as it lies in the file.
  template <typename T> T Read() {
    T value{};
    m_Archive.SafeRead(&value, sizeof(T));
    return value;
  }

  Engine::CArchive& m_Archive;
  std::string m_Name;
  bool m_bNamed;
  long m_nSize;
  int m_nDepth = 0;
};

} // namespace KilnParticles
