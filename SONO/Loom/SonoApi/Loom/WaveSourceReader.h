#pragma once
#include <cstdint>

#include "AutoBuffer.h"
#include "Reader.h"
#include "WaveFormat.h"
#include "WaveSource.h"

namespace LoomMix {

// The reader through which the output pulls the master bus's mix as 16-bit samples.
class cWaveSourceReader : public Loom::cIReader, public Loom::cWaveFormatHolder {
public:
  cWaveSourceReader(cIWaveSource& source, const Loom::cIWaveFormatHolder& sourceFormat,
                    const Loom::tWaveFormat& output);

  int OpenReader() override { return 0; }
  int CloseReader() override { return 0; }
  // Always fills length bytes: the mix, or silence when nothing plays.
  int Read(void* buffer, uint32_t length, uint32_t& count) override;

private:
  cIWaveSource* mpSource;
  // Kept with the reader; the copy below is what Read uses.
  [[maybe_unused]] const Loom::cIWaveFormatHolder* mpSourceFormat;
  Loom::tWaveFormat mSourceFormat;
  Loom::cAutoBuffer mFloatBuffer;
  uint32_t mPreparedLength = 0;
  uint32_t mFloatLength = 0;
};

} // namespace LoomMix
