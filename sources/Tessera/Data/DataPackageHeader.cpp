/*
 * Writes and checks the header at the front of a data package: five magic bytes, one version byte,
 * then a little-endian key and resource version. Read takes the fields in the order Write puts
 * them, so the two must change together.
 */
#include <Tessera/Data/DataPackageHeader.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/Stream.h>

#include <cstring>

namespace tsr::impl {

const uint8_t DataPackageHeader::m_Magic[5] = {'t', 's', 'r', 'p', 'k'};

void DataPackageHeader::Write(OutputStream& stream, uint32_t key, uint32_t resourceVersion) {
  stream.Write(m_Magic, sizeof(m_Magic));
  stream.WriteByte(c_Version);
  stream.WriteLE<uint32_t>(key);
  stream.WriteLE<uint32_t>(resourceVersion);
}

bool DataPackageHeader::ReadMagic(InputStream& stream) {
  uint8_t magic[5];
  stream.Read(magic, sizeof(magic));
  return std::memcmp(magic, m_Magic, sizeof(magic)) == 0;
}

void DataPackageHeader::Read(InputStream& stream, uint32_t& key, uint32_t& resourceVersion) {
  if (!ReadMagic(stream))
    ExceptionStream() << L"Specified stream is not a data package \"" << stream.GetName() << L"\"."
                      << ExceptionEnd;
  const unsigned version = stream.ReadByte();
  if (version > c_Version)
    ExceptionStream() << L"Unsupported data package version \"" << stream.GetName() << L"\". Version="
                      << version << L"." << ExceptionEnd;
  key = stream.ReadLE<uint32_t>();
  // Packages below version 2 carry no resource version; reading one there would swallow four bytes
  // of what follows the header.
  resourceVersion = version >= 2 ? stream.ReadLE<uint32_t>() : 0;
}

} // namespace tsr::impl
