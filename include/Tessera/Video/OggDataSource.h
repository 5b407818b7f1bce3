#pragma once

#include <Tessera/Nucleus/Stream.h>

#include <ogg/ogg.h>

namespace tsr {
namespace impl {

// Pulls Ogg pages out of a random-access stream.
class OggDataSource {
public:
  static const unsigned c_ReadSize = 4096;

  OggDataSource();
  ~OggDataSource();
  OggDataSource(const OggDataSource&) = delete;
  OggDataSource& operator=(const OggDataSource&) = delete;

  void Init(InputRandomAccessStream& stream);
  // Bytes read into the sync layer; 0 at the end or without a stream.
  unsigned BufferData();
  bool NextPage();
  // The page of the last NextPage; its header is null once more data was buffered or the position
  // changed.
  ogg_page* GetPage() { return m_stream ? &m_page : nullptr; }
  // The absolute offset of the current page.
  unsigned GetPagePosition() const { return m_stream ? m_basePosition + m_pageStart : 0; }
  unsigned GetStreamPosition() const { return m_stream ? m_stream->GetPosition() : 0; }
  bool IsEof() const;
  bool HasMoreData() const { return !IsEof(); }
  void SetStreamPosition(unsigned position);
  void Reset() { SetStreamPosition(0); }
  void Clear();

private:
  RefCounterPtr<InputRandomAccessStream> m_stream;
  unsigned m_pageStart = 0;
  unsigned m_readPosition = 0;
  unsigned m_basePosition = 0;
  ogg_sync_state m_sync;
  ogg_page m_page;
  bool m_syncInitialized = false;
};

} // namespace impl
} // namespace tsr
