#pragma once

namespace Loom {

class cIReader;
class cIWaveFormatHolder;

// The output that drives the mix.
class cIAudioRenderer {
public:
  virtual ~cIAudioRenderer() = default;
  virtual int StartCallbacks() = 0;
  virtual int StopCallbacks() = 0;
};

// An output stream that plays what a reader delivers.
class cISoundReaderRenderer {
public:
  virtual ~cISoundReaderRenderer() = default;
  virtual int SetReader(cIReader& reader, const cIWaveFormatHolder& format) = 0;
  virtual int Play() = 0;
  virtual int Stop() = 0;
  virtual int Pause() = 0;
};

} // namespace Loom
