#include <Tessera/Data/DataPackageEncoderInputStream.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <algorithm>

namespace tsr::impl {

DataPackageEncoderInputStream::DataPackageEncoderInputStream(InputRandomAccessStream* stream, uint32_t key,
                                                             MappedFile* map)
    : m_stream(stream), m_encoder(key), m_size(stream->GetSize()), m_position(stream->GetPosition()) {
  // A mapping of another size is of another state of the file.
  if (map && map->GetSize() == m_size)
    m_map = map;
  LogStream(e_LogRecord_Info) << L"Game data package encoded stream opened. Name: " << m_stream->GetName();
}

DataPackageEncoderInputStream::~DataPackageEncoderInputStream() {
  LogStream(e_LogRecord_Info) << L"Game data package encoded stream closed. Name: " << m_stream->GetName();
}

void DataPackageEncoderInputStream::Read(void* data, uint32_t size, uint32_t& count) {
  count = 0;
  // From the mapping, unscrambled as it is copied: one pass, no system call.
  if (m_map) {
    if (m_position >= m_size)
      return;
    const uint32_t n = std::min(size, m_size - m_position);
    auto* out = static_cast<uint8_t*>(data);
    if (m_map->Read(m_position, n,
                    [&](const uint8_t* from) { m_encoder.EncodeCopy(m_position, from, out, n); })) {
      count = n;
      m_position += n;
      return;
    }
    // The file was cut under the mapping: from now on it is read itself.
    m_map = nullptr;
    LogStream(e_LogRecord_Warning) << L"Game data package changed while open. Name: " << m_stream->GetName();
    m_stream->SetPosition(static_cast<int32_t>(m_position), e_RandomAccessOrigin_Begin);
  }
  // Straight into the caller's buffer in one read (each read is a system
  // call), then unscrambled there.
  try {
    m_stream->Read(data, size, count);
  } catch (...) {
    // Where the file stands after a failed read is not known here.
    m_position = m_stream->GetPosition();
    throw;
  }
  m_encoder.Encode(m_position, static_cast<uint8_t*>(data), count);
  m_position += count;
}

void DataPackageEncoderInputStream::SetPosition(int32_t offset, RandomAccessOrigin origin) {
  const uint32_t target = GetRealPosition(offset, origin);
  if (target == m_position)
    return;
  m_stream->SetPosition(static_cast<int32_t>(target), e_RandomAccessOrigin_Begin);
  m_position = target;
}

} // namespace tsr::impl
