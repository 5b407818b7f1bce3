/*
 * Adapts an input stream to the PGF library, serving the prefix first and the stream after it.
 * Failures leave as IOException, the type the library uses.
 */
#include "Imaging/PGFInputStream.h"

#include <Tessera/Nucleus/Exception.h>

#include <PGFtypes.h>

#include <algorithm>
#include <cstring>

namespace tsr::impl {

PGFInputStream::PGFInputStream(InputStream* stream, std::vector<uint8_t> prefix)
    : m_stream(stream), m_prefix(std::move(prefix)) {}

void PGFInputStream::Write(int*, void*) {
  throw IOException(-111);
}

void PGFInputStream::SetPos(short, INT64) {
  throw IOException(-111);
}

void PGFInputStream::Read(int* count, void* buffer) {
  if (*count <= 0) {
    *count = 0;
    return;
  }
  uint8_t* out = static_cast<uint8_t*>(buffer);
  std::size_t wanted = static_cast<std::size_t>(*count);
  // One request may span both sources. The count returned is what was really delivered, so it can
  // be smaller than asked.
  std::size_t done = std::min(wanted, m_prefix.size() - m_prefixPosition);
  std::memcpy(out, m_prefix.data() + m_prefixPosition, done);
  m_prefixPosition += done;
  if (done < wanted) {
    uint32_t read = 0;
    try {
      m_stream->Read(out + done, static_cast<uint32_t>(wanted - done), read);
    } catch (const Exception&) {
      throw IOException(-222);
    }
    done += read;
  }
  *count = static_cast<int>(done);
}

UINT64 PGFInputStream::GetPos() const {
  // The stream is ahead by the unserved prefix: at position 24 with 14 prefix bytes left, the
  // reader stands at 10.
  return m_stream->GetPosition() - (m_prefix.size() - m_prefixPosition);
}

} // namespace tsr::impl
