#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Archive.h"
#include "Engine/StringBase.h"

namespace KilnParticles {

// Reads the values of an effect file through an archive. Storage for a count
// of elements is checked against what remains of the input before it is
// allocated, and grows no further than the input can fill, so a count beyond
// the input ends at the read that runs out, with that read's error.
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

  // Reads count elements, each of at least minBytes in the file, with
  // read(element), appending them to elements one after another.
  template <typename T, typename ReadOne>
  void ReadElements(std::vector<T>& elements, uint32_t count, long minBytes, ReadOne read) {
    elements.reserve(elements.size() + Affordable(count, minBytes));
    for (uint32_t i = 0; i < count; ++i) {
      elements.emplace_back();
      read(elements.back());
    }
  }
  // A count, then that many elements as ReadElements reads them.
  template <typename T, typename ReadOne>
  void ReadArray(std::vector<T>& elements, long minBytes, ReadOne read) {
    ReadElements(elements, ReadU32(), minBytes, read);
  }
  // A byte count, then that many bytes.
  void ReadBlock(std::vector<unsigned char>& bytes);
  // count, or, when the rest of the input cannot hold count elements of
  // minBytes, as many as it can hold and one more.
  uint32_t Affordable(uint32_t count, long minBytes);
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
