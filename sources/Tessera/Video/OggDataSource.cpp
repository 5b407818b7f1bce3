#include <Tessera/Video/OggDataSource.h>

#include <cstring>

namespace tsr {
namespace impl {

OggDataSource::OggDataSource() {
  std::memset(&m_page, 0, sizeof(m_page));
}

OggDataSource::~OggDataSource() {
  Clear();
}

void OggDataSource::Init(InputRandomAccessStream& stream) {
  Clear();
  m_stream = &stream;
  m_pageStart = 0;
  m_readPosition = 0;
  m_basePosition = stream.GetPosition();
  ogg_sync_init(&m_sync);
  m_syncInitialized = true;
}

unsigned OggDataSource::BufferData() {
  if (!m_stream || !m_syncInitialized)
    return 0;
  // The sync layer may move its bytes, and with them those of the current page.
  std::memset(&m_page, 0, sizeof(m_page));
  char* buffer = ogg_sync_buffer(&m_sync, c_ReadSize);
  if (!buffer)
    return 0;
  uint32_t count = 0;
  m_stream->Read(buffer, c_ReadSize, count);
  ogg_sync_wrote(&m_sync, static_cast<long>(count));
  return count;
}

bool OggDataSource::NextPage() {
  if (!m_syncInitialized)
    return false;
  // Skipped bytes end in a page or in a request for more data; each round consumes input.
  for (;;) {
    const int result = ogg_sync_pageout(&m_sync, &m_page);
    if (result == 0)
      return false;
    if (result > 0)
      break;
  }
  m_pageStart = m_readPosition;
  m_readPosition += static_cast<unsigned>(m_page.header_len + m_page.body_len);
  return true;
}

bool OggDataSource::IsEof() const {
  return !m_stream || m_stream->GetPosition() >= m_stream->GetSize();
}

void OggDataSource::SetStreamPosition(unsigned position) {
  if (!m_stream)
    return;
  m_stream->SetPosition(static_cast<int32_t>(position), e_RandomAccessOrigin_Begin);
  m_pageStart = 0;
  m_readPosition = 0;
  m_basePosition = m_stream->GetPosition();
  if (m_syncInitialized)
    ogg_sync_reset(&m_sync);
  std::memset(&m_page, 0, sizeof(m_page));
}

void OggDataSource::Clear() {
  if (m_syncInitialized)
    ogg_sync_clear(&m_sync);
  m_syncInitialized = false;
  std::memset(&m_page, 0, sizeof(m_page));
}

} // namespace impl
} // namespace tsr
