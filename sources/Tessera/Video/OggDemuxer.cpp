/*
 * Splits an Ogg file into a Theora and a Vorbis stream and drives their decoders. Loading creates
 * the decoders from the first pages and feeds them until their headers are complete. After that
 * the Advance methods read further pages only when a decoder runs out of packets, and each page is
 * offered to both decoders, so advancing one stream also queues data for the other. SkipToFrame
 * moves the source to a key frame and decodes from there.
 */
#include <Tessera/Video/OggDemuxer.h>

#include <cstring>

namespace tsr {
namespace impl {

bool OggDemuxer::Load(InputRandomAccessStream& stream) {
  m_video.reset();
  m_audio.reset();
  m_source.Init(stream);
  return LoadImpl();
}

bool OggDemuxer::Reset() {
  m_source.Reset();
  m_video.reset();
  m_audio.reset();
  return LoadImpl();
}

bool OggDemuxer::LoadImpl() {
  // The beginning-of-stream pages open the streams.
  bool headersStarted = true;
  while (headersStarted) {
    if (m_source.BufferData() == 0)
      return false;
    while (m_source.NextPage()) {
      ogg_page* page = m_source.GetPage();
      if (!ogg_page_bos(page)) {
        headersStarted = false;
        // This page has already been taken from the source and would be lost if it were not queued
        // here.
        QueuePage();
        break;
      }
      ogg_stream_state state;
      ogg_stream_init(&state, ogg_page_serialno(page));
      ogg_stream_pagein(&state, page);
      ogg_packet packet;
      // Peeking leaves the packet in the stream, so the decoder can still read it as its first
      // header. Seven bytes are the type byte and the six letters of the name.
      if (ogg_stream_packetpeek(&state, &packet) == 1 && packet.bytes >= 7) {
        if (packet.packet[0] == 0x80 && std::memcmp(packet.packet + 1, "theora", 6) == 0) {
          // The decoder takes over the stream state, hence the jump past the clear below. A later
          // stream of the same kind replaces this one.
          m_video.reset(new TheoraDecoder(state));
          continue;
        }
        if (packet.packet[0] == 0x01 && std::memcmp(packet.packet + 1, "vorbis", 6) == 0) {
          m_audio.reset(new VorbisDecoder(state));
          continue;
        }
      }
      ogg_stream_clear(&state);
    }
  }
  // The remaining headers; a file that never completes them within the limit is refused.
  for (;;) {
    // A missing stream counts as ready.
    const bool ready = (!m_video || m_video->IsInitialized()) && (!m_audio || m_audio->IsInitialized());
    if (ready)
      return true;
    if (m_source.NextPage()) {
      QueuePage();
      continue;
    }
    if (m_source.GetStreamPosition() > c_MaxHeaderBytes || m_source.BufferData() == 0)
      return false;
  }
}

void OggDemuxer::QueuePage() {
  ogg_page* page = m_source.GetPage();
  const unsigned position = m_source.GetPagePosition();
  if (m_video)
    m_video->AcceptPage(page, position);
  if (m_audio)
    m_audio->AcceptPage(page, position);
}

bool OggDemuxer::NextQueuedPage() {
  while (!m_source.NextPage())
    if (m_source.BufferData() == 0)
      return false;
  QueuePage();
  return true;
}

bool OggDemuxer::AdvanceVideo() {
  if (!m_video)
    return false;
  // A page may belong to the audio or complete no packet, so pages are queued until a video packet
  // has been handled.
  while (!m_video->ProcessNextPacket())
    if (!NextQueuedPage())
      return false;
  return true;
}

bool OggDemuxer::AdvanceAudio() {
  if (!m_audio)
    return false;
  for (;;) {
    if (m_audio->IsBufferFull())
      m_audio->DropData();
    if (m_audio->FillBuffer(false))
      return true;
    if (!NextQueuedPage())
      return false;
  }
}

void OggDemuxer::GrabAudioBuffer(int16_t* destination, unsigned& count) {
  count = 0;
  if (m_audio)
    m_audio->GrabData(destination, count);
}

bool OggDemuxer::GetAudioSettings(AudioParameters& parameters) const {
  if (!m_audio)
    return false;
  parameters = m_audio->GetAudioSettings();
  return true;
}

bool OggDemuxer::GetFrameSize(PointT<int>& size) const {
  if (!m_video)
    return false;
  m_video->GetFrameSize(size);
  return true;
}

void OggDemuxer::GetCurrentFrame(Image& image) {
  if (m_video)
    m_video->GetCurrentFrame(image);
}

void OggDemuxer::DecPPLevel() {
  if (m_video)
    m_video->DecPPLevel();
}

// With key frames at 0 and 64 and a target of 70, reading restarts at the page of frame 64 and
// decodes up to 70.
void OggDemuxer::SkipToFrame(int64_t target) {
  if (!m_video)
    return;
  int64_t keyFrame = 0;
  unsigned position = 0;
  if (!m_video->FindKeyFrame(target, keyFrame, position)) {
    // The target lies outside the indexed part, so the scan extends the index; the second lookup
    // decides whether that was enough.
    SourceFastForward(target);
    if (!m_video->FindKeyFrame(target, keyFrame, position))
      return;
  }
  m_source.SetStreamPosition(position);
  // Both decoders must drop what they queued at the old position, or it would be joined to the
  // data read from the new one.
  m_video->Reset();
  m_video->SeekToKeyFrame(keyFrame);
  if (m_audio)
    m_audio->Reset();
  // Stops at the end of the data.
  while (m_video->GetFrameIndex() < target)
    if (!AdvanceVideo())
      break;
}

bool OggDemuxer::SourceFastForward(int64_t target) {
  if (ogg_page* page = m_source.GetPage())
    if (page->header && m_video->FastForward(page, m_source.GetPagePosition(), target))
      return true;
  for (;;) {
    while (!m_source.NextPage())
      if (m_source.BufferData() == 0)
        return false;
    if (m_video->FastForward(m_source.GetPage(), m_source.GetPagePosition(), target))
      return true;
  }
}

} // namespace impl
} // namespace tsr
