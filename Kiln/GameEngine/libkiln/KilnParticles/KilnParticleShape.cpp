/*
 * Loads a shape's frames and playback settings, and turns elapsed seconds into a frame index. A
 * shape is filled once, by Serialize or by SetFrames, as both assert that there is no frame list
 * yet.
 */
#include "KilnParticles/KilnParticleShape.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "Engine/Assert.h"
#include "KilnParticles/KilnReader.h"

namespace KilnParticles {

namespace {
// Byte count, half-width and half-height of a frame with no picture.
const long kMinFrameBytes = 12;
} // namespace

CKilnParticleShape::~CKilnParticleShape() {
  delete[] m_pFrameList;
}

void CKilnParticleShape::Serialize(CKilnReader& reader) {
  ENGINE_ASSERT(m_pFrameList == NULL);
  ENGINE_ASSERT(m_nFrames == 0);
  uint32_t frames = reader.ReadU32();
  reader.SkipString();
  m_nId = static_cast<int>(reader.ReadU32());
  // The frames go through a vector that grows only as the input allows. The final array is
  // allocated after all records are read, so a corrupt count cannot force a huge allocation.
  std::vector<CKilnParticleShapeFrame> read;
  reader.ReadElements(read, frames, kMinFrameBytes,
                      [&reader, this](CKilnParticleShapeFrame& frame) { frame.Serialize(reader, this); });
  if (frames > 0)
    m_pFrameList = new CKilnParticleShapeFrame[frames];
  m_nFrames = static_cast<int>(frames);
  for (int i = 0; i < m_nFrames; ++i)
    m_pFrameList[i] = std::move(read[static_cast<size_t>(i)]);
  m_nPlayCount = reader.ReadI32();
  m_fFrameRate = reader.ReadF32();
  m_bReverse = reader.ReadU8() != 0;
  m_bPingPong = reader.ReadU8() != 0;
}

void CKilnParticleShape::SetFrames(int frames, float frameRate, int playCount, bool reverse, bool pingPong) {
  ENGINE_ASSERT(m_pFrameList == NULL && frames > 0);
  m_pFrameList = new CKilnParticleShapeFrame[frames];
  m_nFrames = frames;
  m_fFrameRate = frameRate;
  m_nPlayCount = playCount;
  m_bReverse = reverse;
  m_bPingPong = pingPong;
}

int CKilnParticleShape::ComputeFrameNumber(float seconds) const {
  int nFrames = m_nFrames;
  ENGINE_ASSERT(nFrames > 0);
  if (nFrames == 1)
    return 0;
  float frames = seconds * m_fFrameRate;
  // Written as a negation so that NaN, like a negative time, becomes 0.
  if (!(frames > 0))
    frames = 0;
  // Past the unsigned range the count saturates instead of being undefined.
  uint32_t f = frames >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(frames);
  // A ping-pong pass is one step short so that the end frames are not shown twice. With 4 frames m
  // is 3, and f = 0 to 5 gives 0, 1, 2, 3, 2, 1.
  uint32_t m = m_bPingPong ? static_cast<uint32_t>(nFrames - 1) : static_cast<uint32_t>(nFrames);
  uint32_t c = f / m;
  bool backward = false;
  if (m_bPingPong) {
    backward = (c & 1) != 0;
    // Forward and backward passes together count as one play.
    c /= 2;
  }
  // A play count of 0 repeats without end. With 2 plays of 4 frames and no ping-pong, f = 8 gives
  // c = 2 and the result rests at frame 0.
  if (m_nPlayCount != 0 && c >= static_cast<uint32_t>(m_nPlayCount))
    return 0;
  int k = static_cast<int>(f % m);
  if (backward)
    k = nFrames - 1 - k;
  return m_bReverse ? nFrames - 1 - k : k;
}

} // namespace KilnParticles
