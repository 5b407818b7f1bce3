/*
 * Delivers a sample's bytes from a source reader, or from the locked buffer, while keeping a play
 * position that can stop at an end point or wrap around a loop. Callers give positions in frames;
 * inside, mPosition counts bytes, so the frame size learned in OpenReader must be known before any
 * conversion.
 */
#include "SoundReaderBuffer.h"

#include <algorithm>

namespace Loom {

cSoundReaderBuffer::cSoundReaderBuffer(cIReader& source, const cIWaveFormatHolder& format)
    : cReaderBuffer(source), mpFormat(&format) {}

int cSoundReaderBuffer::OpenReader() {
  int status = Source().OpenReader();
  if (status == kOk)
    mBytesPerFrame = mpFormat->WaveFormat().mBlockAlign;
  mOpen = status == kOk;
  return status;
}

int cSoundReaderBuffer::CloseReader() {
  mOpen = false;
  mReadPosition = 0;
  return Source().CloseReader();
}

// A locked buffer is read at mPosition, while an unlocked source continues from wherever its last
// read or seek left it. A failed source read counts as 0 bytes.
uint32_t cSoundReaderBuffer::ReadAt(void* buffer, uint32_t length) {
  uint32_t got = 0;
  if (IsLocked())
    cReaderBuffer::Read(buffer, mPosition, length, got);
  else if (Source().Read(buffer, length, got) != kOk)
    got = 0;
  return std::min(got, length);
}

int cSoundReaderBuffer::Read(void* buffer, uint32_t length, uint32_t& count) {
  count = 0;
  if (mLoopEnd == 0)
    mLoopEnd = kNoPosition;
  if (mEndPosition == 0)
    mEndPosition = kNoPosition;
  // Opening comes before the products below, which need mBytesPerFrame.
  if (!mOpen)
    OpenReader();
  const uint32_t loopEndBytes = mLoopEnd * mBytesPerFrame;
  const uint32_t endBytes = mEndPosition * mBytesPerFrame;
  unsigned char* out = static_cast<unsigned char*>(buffer);
  int status = kOk;
  if (mLooping) {
    int idle = 0;
    // With 4-byte frames, a loop of frames 0 to 1000 and mPosition 3000, a 2048-byte request takes
    // 1000 bytes, wraps to 0 and takes 1048 more.
    while (count < length) {
      if (mPosition >= loopEndBytes) {
        SetCurrentPosition(mLoopStart);
        if (mPosition >= loopEndBytes)
          break; // loop start at or past the loop end
      }
      const uint32_t ask = std::min(loopEndBytes - mPosition, length - count);
      const uint32_t got = ReadAt(out + count, ask);
      mPosition += got;
      count += got;
      if (mPosition == loopEndBytes)
        SetCurrentPosition(mLoopStart);
      if (got < ask) {
        if (mLoopEnd != kNoPosition)
          break;
        SetCurrentPosition(mLoopStart);
      }
      // A source that delivers nothing ends the loop.
      if (got == 0 && ++idle >= 2)
        break;
      if (got)
        idle = 0;
    }
  } else {
    const uint32_t ask = mPosition < endBytes ? std::min(endBytes - mPosition, length) : 0;
    const uint32_t got = ReadAt(out, ask);
    // A request reaching past the end sets the flag; one that stops exactly on it does not, and
    // the next read reports it.
    mEndOfData = got < length;
    mPosition += got;
    count = got;
  }
  mReadPosition = mPosition;
  return status;
}

void cSoundReaderBuffer::PositionSource(uint32_t frame, uint32_t bytes) {
  cISeek* seek = dynamic_cast<cISeek*>(&Source());
  if (seek && seek->Seek(frame, nullptr) == kOk)
    return;
  // Restart and skip forward.
  if (seek && seek->Seek(0, nullptr) == kOk) {
  } else {
    Source().CloseReader();
    Source().OpenReader();
  }
  unsigned char scratch[4096];
  uint32_t left = bytes;
  // Skipping 12000 bytes takes reads of 4096, 4096 and 3808.
  while (left > 0) {
    uint32_t got = 0;
    uint32_t ask = std::min<uint32_t>(left, sizeof scratch);
    if (Source().Read(scratch, ask, got) != kOk || got == 0 || got > ask)
      break;
    left -= got;
  }
}

int cSoundReaderBuffer::SetCurrentPosition(uint32_t frame) {
  const uint32_t bytes = frame * mBytesPerFrame;
  if (!IsLocked() && bytes != mPosition)
    PositionSource(frame, bytes);
  mEndOfData = false;
  mPosition = bytes;
  return kOk;
}

int cSoundReaderBuffer::GetCurrentPosition(uint32_t& frame) const {
  // Avoids dividing by zero before the frame size is known.
  if (mBytesPerFrame == 0) {
    frame = 0;
    return kNotFound;
  }
  frame = mPosition / mBytesPerFrame;
  return kOk;
}

} // namespace Loom
