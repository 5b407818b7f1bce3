/*
 * Writes and checks the fixed header in front of compressed player data. Write and Read handle the
 * fields in the same order from the stream's current position, so after a successful Read the
 * stream stands at the first byte behind the header.
 */
#include "Data/CompressedDataHeader.h"

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/Stream.h>

#include <cstring>

namespace tsr::impl {

const uint8_t CompressedDataHeader::m_Magic[5] = {'t', 's', 'r', 'p', 'd'};

namespace {
const uint8_t c_version = 1;
}

void CompressedDataHeader::Write(OutputStream& stream, uint32_t uncompressedSize) {
  stream.Write(m_Magic, sizeof(m_Magic));
  stream.WriteByte(c_version);
  stream.WriteLE<uint32_t>(uncompressedSize);
}

bool CompressedDataHeader::ReadMagic(InputStream& stream) {
  uint8_t magic[sizeof(m_Magic)];
  uint32_t count = 0;
  stream.Read(magic, sizeof(magic), count);
  // A stream that ends early gives a smaller count and is reported as having no magic. The bytes
  // read are consumed in either case.
  return count == sizeof(magic) && std::memcmp(magic, m_Magic, sizeof(magic)) == 0;
}

bool CompressedDataHeader::Read(InputStream& stream, uint32_t& uncompressedSize) {
  if (!ReadMagic(stream))
    return false;
  const uint8_t version = stream.ReadByte();
  if (version != c_version)
    ExceptionStream() << L"Unsupported player data format version \"" << stream.GetName() << L"\". Version="
                      << static_cast<unsigned>(version) << L"." << ExceptionEnd;
  uncompressedSize = stream.ReadLE<uint32_t>();
  return true;
}

} // namespace tsr::impl
