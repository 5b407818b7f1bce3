/*
 * Declares a bus mixer that holds one reader source and reports the audio level even when the
 * reader has run dry.
 */
#pragma once
#include "AutoPtr.h"
#include "BusMixer.h"
#include "ReaderWaveSource.h"

namespace LoomMix {

// A bus mixer whose one source reads a reader; always mixed while connected.
class cReaderPlayer : public cBusMixer {
public:
  explicit cReaderPlayer(const Loom::tWaveFormat& format);
  ~cReaderPlayer() override;

  int CalculateProcessingLevel() override;
  int GetProcessingLevel(tProcessingLevel& level) override;
  int GetStaticValue(float& value, uint32_t frames) override;
  virtual int SetReader(Loom::cIReader& reader, const Loom::cIWaveFormatHolder& format);

  cReaderWaveSource* ReaderSource() const { return mReaderSource.get(); }

protected:
  void ClearReader();
  bool AddsToBlock(const cIWaveSource& source) const override;

private:
  Loom::cAutoPtr<cReaderWaveSource> mReaderSource;
  // While true, a connected source that the base class left off the mix list is added again.
  bool mKeepLevel = true;
};

} // namespace LoomMix
