#pragma once
#include <cstdint>

#include "Buffer.h"
#include "LoomStatus.h"
#include "ReaderBuffer.h"
#include "WaveFormat.h"

namespace Loom {

// A decoded sample with a play position, an end position and loop points in frames.
class cSoundReaderBuffer : public cReaderBuffer, public cIPositionControl {
public:
  cSoundReaderBuffer(cIReader& source, const cIWaveFormatHolder& format);

  int OpenReader() override;
  int CloseReader() override;
  using cReaderBuffer::Read;
  int Read(void* buffer, uint32_t length, uint32_t& count) override;
  int SetCurrentPosition(uint32_t frame) override;
  int GetCurrentPosition(uint32_t& frame) const override;

  bool EndOfData() const { return mEndOfData; }
  bool IsOpen() const { return mOpen; }

  // Set and read by the sample player.
  uint32_t mStartPosition = 0;
  uint32_t mEndPosition = kNoPosition;
  uint32_t mLoopStart = 0;
  uint32_t mLoopEnd = kNoPosition;
  bool mLooping = false;

private:
  uint32_t ReadAt(void* buffer, uint32_t length);
  // Positions the source at a frame; a source that cannot seek there is restarted and skipped forward.
  void PositionSource(uint32_t frame, uint32_t bytes);

  const cIWaveFormatHolder* mpFormat;
  uint32_t mBytesPerFrame = 0;
  uint32_t mPosition = 0;
  bool mEndOfData = false;
  bool mOpen = false;
};

} // namespace Loom
