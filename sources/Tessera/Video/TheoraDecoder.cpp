/*
 * Decodes a Theora stream into pictures and keeps an index from key frame number to page position
 * for seeking. Three header packets set up the decoder; each data packet then updates the picture,
 * the granule position and the index. FastForward extends the same index without decoding, and
 * FindKeyFrame reads it. A seek needs Reset and SeekToKeyFrame before new data packets arrive.
 * GetCurrentFrame converts the planes of the last picture and leaves the pixels unwritten while
 * there is none.
 */
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Video/TheoraDecoder.h>

#include <algorithm>
#include <cstring>

namespace tsr {
namespace impl {

namespace {
inline uint8_t Clamp(int value) {
  return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Calls put(index, y, u, v) for each pixel of the visible picture, index
// counting row by row from its top left; two neighbours share one chroma
// sample, and each row pair one chroma row.
template <class Put> void ForEachPixel(const yuv_buffer& yuv, const theora_info& info, Put put) {
  const int width = static_cast<int>(info.frame_width);
  const int height = static_cast<int>(info.frame_height);
  const int offsetX = static_cast<int>(info.offset_x);
  const int offsetY = static_cast<int>(info.offset_y);
  const uint8_t* yRow = yuv.y + static_cast<std::ptrdiff_t>(offsetY) * yuv.y_stride;
  const uint8_t* uRow = yuv.u + static_cast<std::ptrdiff_t>(offsetY / 2) * yuv.uv_stride;
  const uint8_t* vRow = yuv.v + static_cast<std::ptrdiff_t>(offsetY / 2) * yuv.uv_stride;
  for (int i = 0; i < height; ++i) {
    const std::size_t row = static_cast<std::size_t>(i) * width;
    for (int j = 0; j < width; j += 2) {
      const int x = j + offsetX;
      const int u = uRow[x / 2];
      const int v = vRow[x / 2];
      put(row + j, yRow[x], u, v);
      // In a picture of odd width the last column has no right neighbour.
      if (j + 1 < width && x + 1 < yuv.y_width)
        put(row + j + 1, yRow[x + 1], u, v);
    }
    yRow += yuv.y_stride;
    // The chroma row moves on after each odd row of the coded frame, not of the visible picture.
    // With offset_y 3 the first visible row is the second of its pair, so the step comes right
    // after it.
    if ((i + offsetY) % 2 == 1) {
      uRow += yuv.uv_stride;
      vRow += yuv.uv_stride;
    }
  }
}
} // namespace

TheoraDecoder::TheoraDecoder(ogg_stream_state& state) : BasicDecoder(state) {
  std::memset(&m_decoder, 0, sizeof(m_decoder));
  theora_info_init(&m_info);
  theora_comment_init(&m_comment);
  // Must come last: InitializeImpl clears the info and comment before setting them up again, so
  // they have to be valid by now.
  Initialize();
}

TheoraDecoder::~TheoraDecoder() {
  if (m_decoderReady)
    theora_clear(&m_decoder);
  theora_comment_clear(&m_comment);
  theora_info_clear(&m_info);
}

// Goes back to the state before the first header. Unlike Reset it also forgets the stream info and
// the key frame index, so the headers must be read again.
void TheoraDecoder::InitializeImpl() {
  m_bufferTime = -1;
  m_lastGranule = -1;
  m_keyFrames.clear();
  m_headerCount = 0;
  if (m_decoderReady)
    theora_clear(&m_decoder);
  m_decoderReady = false;
  m_pictureReady = false;
  theora_comment_clear(&m_comment);
  theora_info_clear(&m_info);
  theora_comment_init(&m_comment);
  theora_info_init(&m_info);
}

bool TheoraDecoder::ProcessHeaderPacket(ogg_packet* packet) {
  if (theora_decode_header(&m_info, &m_comment, packet) != 0)
    return false;
  // The third header completes the setup. If the format is refused or the decoder cannot start,
  // the count goes back to 2 and the packet is reported as not handled.
  if (++m_headerCount == 3) {
    if (!IsSupportedFormat() || theora_decode_init(&m_decoder, &m_info) != 0) {
      m_headerCount = 2;
      return false;
    }
    m_decoderReady = true;
    m_pictureReady = false;
    theora_control(&m_decoder, TH_DECCTL_GET_PPLEVEL_MAX, &m_ppLevelMax, sizeof(m_ppLevelMax));
    // Post-processing starts at the highest level; DecPPLevel lowers it step by step.
    m_ppLevel = m_ppLevelMax;
    theora_control(&m_decoder, TH_DECCTL_SET_PPLEVEL, &m_ppLevel, sizeof(m_ppLevel));
    m_ppChange = 0;
  }
  return true;
}

bool TheoraDecoder::IsSupportedFormat() const {
  // The decoder allocates its reference frames at the coded size, however
  // short the stream: frames larger than any screen are refused.
  constexpr ogg_uint32_t c_MaxCodedSide = 4096;
  // ForEachPixel relies on chroma planes of half size, hence 4:2:0 only. The visible picture must
  // lie inside the coded frame: 1080 rows at offset 8 fit into 1088, at offset 16 they do not.
  return m_info.pixelformat == OC_PF_420 && m_info.frame_width > 0 && m_info.frame_height > 0 &&
         m_info.width <= c_MaxCodedSide && m_info.height <= c_MaxCodedSide &&
         m_info.offset_x + m_info.frame_width <= m_info.width &&
         m_info.offset_y + m_info.frame_height <= m_info.height && m_info.fps_numerator > 0 &&
         m_info.fps_denominator > 0;
}

bool TheoraDecoder::ProcessDataPacket(ogg_packet* packet) {
  // The packet counts as handled, so it is consumed without being decoded.
  if (!m_decoderReady)
    return true;
  // A value of 0 or more means that a seek is pending; -1 means none.
  if (m_seekKeyFrame >= 0) {
    // After a seek the pictures before the key frame cannot be decoded.
    if (theora_packet_iskeyframe(packet) != 1)
      return true;
    // A packet without a granule position cannot tell the decoder where it is, so the position of
    // the frame before the key frame is set instead. For key frame 65 and a shift of 6 that is 64
    // << 6 = 4096. Key frame 0 has no frame before it.
    if (packet->granulepos < 0 && m_seekKeyFrame > 0) {
      ogg_int64_t granule = static_cast<ogg_int64_t>(m_seekKeyFrame - 1) << GetGranuleShift();
      theora_control(&m_decoder, TH_DECCTL_SET_GRANPOS, &granule, sizeof(granule));
    }
    m_seekKeyFrame = -1;
  }
  // A change of level asked for since the last packet takes effect here, before the next picture
  // is decoded.
  if (m_ppChange != 0) {
    m_ppLevel += m_ppChange;
    theora_control(&m_decoder, TH_DECCTL_SET_PPLEVEL, &m_ppLevel, sizeof(m_ppLevel));
    m_ppChange = 0;
  }
  // Ogg gives a position only to the last packet completed on a page; the others carry -1 and the
  // decoder counts on by itself.
  if (packet->granulepos >= 0) {
    ogg_int64_t granule = packet->granulepos;
    theora_control(&m_decoder, TH_DECCTL_SET_GRANPOS, &granule, sizeof(granule));
  }
  if (theora_decode_packetin(&m_decoder, packet) == 0) {
    // Other frames only describe changes to earlier ones, so there is no usable picture until a
    // key frame with data has been decoded.
    if (packet->bytes > 0 && theora_packet_iskeyframe(packet) == 1)
      m_pictureReady = true;
    m_lastGranule = m_decoder.granulepos;
    m_bufferTime = theora_granule_time(&m_decoder, m_lastGranule);
  }
  const int64_t frame = theora_granule_frame(&m_decoder, m_lastGranule);
  // The front page is the one where this packet began, which is where reading must restart to get
  // the whole key frame. The first position found for a frame is kept.
  if (theora_packet_iskeyframe(packet) == 1 && !m_pages.empty() && m_keyFrames.count(frame) == 0)
    m_keyFrames[frame] = m_pages.front().position;
  m_highestFrame = std::max(m_highestFrame, frame);
  return true;
}

// Forgets the position and the queued data but keeps the headers and the key frame index, so
// decoding can go on from any indexed page.
void TheoraDecoder::Reset() {
  m_bufferTime = -1;
  m_lastGranule = -1;
  // The decoder cannot be told "no position": a fresh state forgets it.
  if (m_decoderReady) {
    theora_clear(&m_decoder);
    m_decoderReady = theora_decode_init(&m_decoder, &m_info) == 0;
    m_pictureReady = false;
    // A fresh decoder state does not know the level reached so far, so it is set again.
    if (m_decoderReady)
      theora_control(&m_decoder, TH_DECCTL_SET_PPLEVEL, &m_ppLevel, sizeof(m_ppLevel));
  }
  ResetStream();
}

void TheoraDecoder::SeekToKeyFrame(int64_t keyFrame) {
  m_seekKeyFrame = keyFrame;
}

// The number of bits that hold the largest distance from a key frame: a limit of 64 gives 63,
// which takes 6 bits, and a limit of 1 gives 0. The test for 0 keeps the unsigned subtraction from
// wrapping.
int TheoraDecoder::GetGranuleShift() const {
  int shift = 0;
  for (ogg_uint32_t rest = m_info.keyframe_frequency_force > 0 ? m_info.keyframe_frequency_force - 1 : 0;
       rest; rest >>= 1)
    ++shift;
  return shift;
}

int64_t TheoraDecoder::GetFrameIndex() const {
  // The cast is needed because the library function takes a pointer to a state that is not const.
  return m_decoderReady ? theora_granule_frame(const_cast<theora_state*>(&m_decoder), m_lastGranule) : -1;
}

void TheoraDecoder::GetFrameSize(PointT<int>& size) const {
  size = PointT<int>(static_cast<int>(m_info.frame_width), static_cast<int>(m_info.frame_height));
}

double TheoraDecoder::GetFrameRate() const {
  // 30000 over 1001 gives about 29.97; a zero denominator, as before the headers are read, gives
  // 0.
  return m_info.fps_denominator ? static_cast<double>(m_info.fps_numerator) / m_info.fps_denominator : 0;
}

void TheoraDecoder::DecPPLevel() {
  // Only notes the wish, which ProcessDataPacket carries out. Several calls before the next packet
  // lower the level by one in total.
  m_ppChange = m_ppLevel > 0 ? -1 : 0;
}

void TheoraDecoder::IndexKeyFrame(int64_t frame, unsigned pagePosition) {
  m_keyFrames.emplace(frame, pagePosition);
  m_highestFrame = std::max(m_highestFrame, frame);
}

bool TheoraDecoder::FindKeyFrame(int64_t target, int64_t& keyFrame, unsigned& pagePosition) const {
  // Beyond the highest frame seen, a nearer key frame may still lie in the unread part, so the
  // caller has to scan on.
  if (m_keyFrames.empty() || target > m_highestFrame)
    return false;
  // With key frames at 0, 64 and 128 and a target of 100, this finds 128 and the step back gives
  // 64. If the first key frame is already past the target, there is nothing to step back to.
  auto it = m_keyFrames.upper_bound(target);
  if (it == m_keyFrames.begin())
    return false;
  --it;
  keyFrame = it->first;
  pagePosition = it->second;
  return true;
}

// Takes the packets out without decoding them, so the picture stays as it was. True means that a
// frame at or after the target was seen; with a target of -1 the page is indexed to its end and
// the result is false.
bool TheoraDecoder::FastForward(ogg_page* page, unsigned pagePosition, int64_t target) {
  if (ogg_page_serialno(page) != m_state.serialno || ogg_stream_pagein(&m_state, page) != 0)
    return false;
  while (!IsInitialized())
    if (!ProcessNextPacket())
      return false;
  AddPageInfo(pagePosition, page->body_len);
  ogg_packet packet;
  int result;
  while ((result = ogg_stream_packetout(&m_state, &packet)) != 0) {
    if (result < 0)
      continue;
    const int64_t frame = theora_granule_frame(&m_decoder, packet.granulepos);
    if (theora_packet_iskeyframe(&packet) == 1 && !m_pages.empty() && m_keyFrames.count(frame) == 0)
      m_keyFrames[frame] = m_pages.front().position;
    m_highestFrame = std::max(m_highestFrame, frame);
    // Must follow the index entry above, which needs the page where this packet began.
    AdjustPagePosVector();
    if (target != -1 && frame >= target)
      return true;
  }
  return false;
}

void TheoraDecoder::GetCurrentFrame(Image& image) {
  const e_PixelType type = image.GetPixelType();
  const int width = static_cast<int>(m_info.frame_width);
  const int height = static_cast<int>(m_info.frame_height);
  const std::size_t pixelSize = static_cast<std::size_t>(Image::GetPixelSize(type));
  // The buffer is kept while its byte count fits, so repeated calls for the same picture size do
  // not allocate.
  if (image.GetPixelsBufferSize() !=
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * pixelSize)
    image.Realloc(width, height, type);
  if (type == e_PixelType_RGBA8 || type == e_PixelType_RGBX8)
    GetFrameRGB(image.GetPixels());
  else if (type == e_PixelType_Luminance)
    GetFrameLuminance(image.GetPixels());
  else
    LogStream(e_LogRecord_Warning) << L"TheoraDecoder::GetCurrentFrame(): unsupported output format: "
                                   << static_cast<int>(type);
}

bool TheoraDecoder::GetPlanes(yuv_buffer& yuv) {
  if (!m_decoderReady || !m_pictureReady || theora_decode_YUVout(&m_decoder, &yuv) != 0)
    return false;
  // A header may declare a picture that the planes do not hold.
  const int64_t right = int64_t(m_info.offset_x) + m_info.frame_width;
  // The sums are made in 64 bits so that large header values cannot wrap round and pass the test.
  const int64_t bottom = int64_t(m_info.offset_y) + m_info.frame_height;
  // Chroma planes have half the size, rounded up: a right edge of 35 needs 18 chroma columns.
  return yuv.y && yuv.u && yuv.v && right <= yuv.y_width && bottom <= yuv.y_height &&
         (right + 1) / 2 <= yuv.uv_width && (bottom + 1) / 2 <= yuv.uv_height;
}

void TheoraDecoder::GetFrameRGB(uint8_t* out) {
  yuv_buffer yuv{};
  if (!GetPlanes(yuv))
    return;
  ForEachPixel(yuv, m_info, [out](std::size_t index, int y, int u, int v) {
    // Integer arithmetic with factors scaled by 256, which the shift by 8 takes out again. For y
    // 235 and neutral chroma of 128, c is 273 and each colour gets -19, which gives 254. For y 16
    // the sum is 18 - 19 = -1, which is why the results are clamped.
    const int c = (y * 298) >> 8;
    uint8_t* pixel = out + index * 4;
    pixel[0] = Clamp(c + ((v * 409 - 57000) >> 8));
    pixel[1] = Clamp(c + ((34784 - u * 100 - v * 208) >> 8));
    pixel[2] = Clamp(c + ((u * 516 - 70688) >> 8));
    pixel[3] = 255;
  });
}

void TheoraDecoder::GetFrameLuminance(uint8_t* out) {
  yuv_buffer yuv{};
  if (!GetPlanes(yuv))
    return;
  ForEachPixel(yuv, m_info, [out](std::size_t index, int y, int /*u*/, int v) {
    // One byte per pixel, by the same formula as the red channel in GetFrameRGB, so u is not
    // needed.
    out[index] = Clamp(((y * 298) >> 8) + ((v * 409 - 57000) >> 8));
  });
}

} // namespace impl
} // namespace tsr
