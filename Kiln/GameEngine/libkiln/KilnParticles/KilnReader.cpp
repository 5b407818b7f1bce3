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

void CKilnReader::ReadBytes(void* buffer, long size) {
  if (size > 0)
    m_Archive.SafeRead(buffer, size);
}

long CKilnReader::Remaining() {
  long left = m_nSize - m_Archive.GetFile()->Tell();
  return left > 0 ? left : 0;
}

uint32_t CKilnReader::ReadCount(long minBytes) {
  uint32_t count = ReadU32();
  CheckAvailable(count, minBytes);
  return count;
}

void CKilnReader::CheckAvailable(uint32_t count, long minBytes) {
  // At most 2^32 elements of a few kilobytes: the product fits in 64 bits.
  uint64_t needed = static_cast<uint64_t>(count) * static_cast<uint64_t>(minBytes);
  long left = Remaining();
  if (minBytes > 0 && needed > static_cast<uint64_t>(left))
    Engine::CArchive::ThrowShortRead(static_cast<long>(needed), left);
}

void CKilnReader::EnterEmitter() {
  if (++m_nDepth > kMaxEmitterDepth)
    Corrupted();
}

void CKilnReader::Corrupted() const {
  if (m_bNamed)
    throw CKilnException("Invalid or corrupted .kiln file '%s'", m_Name.c_str());
  throw CKilnException("Invalid or corrupted .kiln file ");
}

} // namespace KilnParticles
