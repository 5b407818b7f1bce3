/*
 * Reads strings and byte blocks from an archive and limits what a count in the file can make the
 * program allocate. Remaining measures the input left, and Affordable turns it into a bound for
 * the storage reserved up front.
 */
#include "KilnParticles/KilnReader.h"

#include "KilnParticles/KilnException.h"

namespace KilnParticles {

CKilnReader::CKilnReader(Engine::CArchive& archive, const char* name)
    : m_Archive(archive), m_Name(name ? name : ""), m_bNamed(name != nullptr) {
  m_nSize = archive.GetFile()->GetSize();
}

void CKilnReader::ReadString(Engine::CStringBase<char>& text) {
  m_Archive >> text;
}

void CKilnReader::SkipString() {
  Engine::CStringBase<char> ignored;
  m_Archive >> ignored;
}

void CKilnReader::ReadBlock(std::vector<unsigned char>& bytes) {
  uint32_t count = ReadU32();
  if (count == 0) {
    bytes.clear();
  } else if (Affordable(count, 1) == count) {
    // The count is at most one byte more than the input holds, so allocating it in one go is
    // harmless.
    bytes.resize(count);
    m_Archive.SafeRead(bytes.data(), static_cast<long>(count));
  } else {
    m_Archive.ReadGrowing(bytes, static_cast<long>(count));
  }
}

long CKilnReader::Remaining() {
  long left = m_nSize - m_Archive.GetFile()->Tell();
  // A negative difference would turn into a huge unsigned number in Affordable.
  return left > 0 ? left : 0;
}

uint32_t CKilnReader::Affordable(uint32_t count, long minBytes) {
  uint64_t fit = static_cast<uint64_t>(Remaining()) / static_cast<uint64_t>(minBytes > 0 ? minBytes : 1);
  // With 100 bytes left and 12 per element, 8 fit: a count of 5 stays 5, and 1000 becomes 9.
  return fit < count ? static_cast<uint32_t>(fit + 1) : count;
}

void CKilnReader::EnterEmitter() {
  // Depth 32 is still accepted; the 33rd nested emitter throws.
  if (++m_nDepth > kMaxEmitterDepth)
    Corrupted();
}

void CKilnReader::Corrupted() const {
  if (m_bNamed)
    throw CKilnException("Invalid or corrupted .kiln file '%s'", m_Name.c_str());
  throw CKilnException("Invalid or corrupted .kiln file ");
}

} // namespace KilnParticles
