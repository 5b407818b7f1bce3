/*
 * Takes the pages of one Ogg stream and passes their packets on, as headers until the decoder is
 * initialized and as data afterwards. Beside the packets, m_pages records which pages hold the
 * bytes not yet read, so that a packet can be traced to its place in the file.
 */
#include <Tessera/Video/BasicDecoder.h>

#include <algorithm>

namespace tsr {
namespace impl {

// The destructor clears the stream state, so the caller must not clear it too.
BasicDecoder::BasicDecoder(ogg_stream_state& state) : m_state(state) {}

BasicDecoder::~BasicDecoder() {
  ogg_stream_clear(&m_state);
}

void BasicDecoder::Initialize() {
  m_pages.clear();
  InitializeImpl();
  while (!IsInitialized() && ProcessNextPacket()) {
  }
}

bool BasicDecoder::AcceptPage(ogg_page* page, unsigned pagePosition) {
  if (ogg_page_serialno(page) != m_state.serialno || ogg_stream_pagein(&m_state, page) != 0)
    return false;
  AddPageInfo(pagePosition, page->body_len);
  while (!IsInitialized() && ProcessNextPacket()) {
  }
  return true;
}

bool BasicDecoder::ProcessNextPacket() {
  ogg_packet packet;
  // A hole in the data (-1) skips to the next packet.
  int result = ogg_stream_packetout(&m_state, &packet);
  while (result < 0)
    result = ogg_stream_packetout(&m_state, &packet);
  if (result == 0)
    return false;
  const bool handled = IsInitialized() ? ProcessDataPacket(&packet) : ProcessHeaderPacket(&packet);
  // Runs after the handler, which can thus still find in m_pages.front() the page where its packet
  // began.
  if (handled)
    AdjustPagePosVector();
  return handled;
}

void BasicDecoder::AdjustPagePosVector() {
  long remaining = m_state.body_fill - m_state.body_returned;
  if (remaining <= 0) {
    m_pages.clear();
    return;
  }
  // Counts back from the newest page. With bodies of 4000, 4000 and 3000 bytes and 5000 unread,
  // the unread data starts in the second page, so the first is dropped.
  for (std::size_t i = m_pages.size(); i-- > 1;) {
    remaining -= m_pages[i].bodyLength;
    if (remaining <= 0) {
      m_pages.erase(m_pages.begin(), m_pages.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void BasicDecoder::AddPageInfo(unsigned position, long bodyLength) {
  const bool known = std::any_of(m_pages.begin(), m_pages.end(),
                                 [position](const PageInfo& page) { return page.position == position; });
  if (!known)
    m_pages.push_back({position, bodyLength});
}

void BasicDecoder::ResetStream() {
  m_pages.clear();
  ogg_stream_reset(&m_state);
}

} // namespace impl
} // namespace tsr
