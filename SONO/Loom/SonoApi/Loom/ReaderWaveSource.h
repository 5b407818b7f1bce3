#pragma once
#include <cstdint>

#include "AutoBuffer.h"
#include "Reader.h"
#include "WaveFormat.h"
#include "WaveSource.h"

namespace LoomMix {

// A wave source over a reader of 16-bit samples, converted into the mixing format as it mixes.
class cReaderWaveSource : public cIWaveSource, public Loom::cIWaveFormatHolder {
public:
  cReaderWaveSource(Loom::cIReader& reader, const Loom::cIWaveFormatHolder& readerFormat,
                    const Loom::tWaveFormat& destination);
  ~cReaderWaveSource() override = default;
  cReaderWaveSource(const cReaderWaveSource&) = delete;
  cReaderWaveSource& operator=(const cReaderWaveSource&) = delete;

  int CalculateProcessingLevel() override { return 0; }
  // 2 while the last read delivered bytes, 0 after a read that delivered none.
  int GetProcessingLevel(tProcessingLevel& level) override;
  // Adds the reader's next samples, scaled by gain; no rate conversion. Without memory for the
  // conversion it delivers nothing and reports it.
  int Mix(void* buffer, uint32_t length, uint32_t& written, float gain, bool flag) override;
  int GetStaticValue(float& value, uint32_t frames) override;
  int GetSilence(uint32_t) override { return 0; }
  virtual int GetLastPeakValue(float& value);

  int SetWaveFormat(const Loom::tWaveFormat& format) override;
  const Loom::tWaveFormat& WaveFormat() const override { return mDestination; }
  Loom::tWaveFormat& WaveFormat() override { return mDestination; }

  // The next mix reads again (after a start or a position change).
  void SetDelivering() { mLastRead = 1; }

private:
  Loom::cIReader* mpReader;
  const Loom::cIWaveFormatHolder* mpReaderFormat;
  Loom::tWaveFormat mDestination;
  Loom::cAutoBuffer mConversion; // grows, never shrinks

  uint32_t mLastRead = 1;
};

} // namespace LoomMix
