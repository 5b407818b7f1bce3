/*
 * Scrambles data on its way to another stream by the position it will have there, which is
 * therefore taken before writing; a copy is encoded so that the caller's buffer stays unchanged.
 */
#include <Tessera/Data/DataPackageEncoderOutputStream.h>

#include <vector>

namespace tsr::impl {

DataPackageEncoderOutputStream::DataPackageEncoderOutputStream(OutputRandomAccessStream* stream, uint32_t key)
    : m_stream(stream), m_encoder(key) {}

void DataPackageEncoderOutputStream::Write(const void* data, uint32_t size) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  std::vector<uint8_t> copy(bytes, bytes + size);
  m_encoder.Encode(m_stream->GetPosition(), copy.data(), copy.size());
  m_stream->Write(copy.data(), size);
}

} // namespace tsr::impl
