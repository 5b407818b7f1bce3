#pragma once
#include <cstdint>

namespace LoomMix {

// What a mixer does with a source for the coming block.
enum tProcessingLevel : int32_t {
  kLevelNone = 0,   // silent, or a controller at its initial value
  kLevelStatic = 1, // one value per block through GetStaticValue
  kLevelAudio = 2,  // mixed through Mix
};

// A mixable source. Buffers hold interleaved 32-bit floats on the 16-bit scale; lengths are bytes.
class cIWaveSource {
public:
  virtual ~cIWaveSource() = default;
  virtual int CalculateProcessingLevel() = 0;
  virtual int GetProcessingLevel(tProcessingLevel& level) = 0;
  // Adds into buffer; written is the number of bytes the source delivered.
  virtual int Mix(void* buffer, uint32_t length, uint32_t& written, float gain, bool flag) = 0;
  virtual int GetStaticValue(float& value, uint32_t frames) = 0;
  virtual int GetSilence(uint32_t frames) = 0;
};

// A controller value: static while it differs from its initial value.
class cStaticValueWaveSource : public cIWaveSource {
public:
  explicit cStaticValueWaveSource(float initial) : mInitialValue(initial), mValue(initial) {}

  int CalculateProcessingLevel() override { return 0; }
  int GetProcessingLevel(tProcessingLevel& level) override {
    level = mValue != mInitialValue ? kLevelStatic : kLevelNone;
    return 0;
  }
  int Mix(void*, uint32_t, uint32_t& written, float, bool) override {
    written = 0;
    return 3;
  }
  int GetStaticValue(float& value, uint32_t) override {
    value = mValue;
    return 0;
  }
  int GetSilence(uint32_t) override { return 0; }
  int GetLastPeakValue(float& value) {
    value = 0.0f;
    return 3;
  }
  int SetStaticValue(float value) {
    mValue = value;
    return 0;
  }
  float Value() const { return mValue; }
  float InitialValue() const { return mInitialValue; }

private:
  float mInitialValue;
  float mValue;
};

// The frame count of the mix; only a master bus mixer advances it.
struct cGlobalMixTime {
  static int64_t mllGlobalMixTime;
};

} // namespace LoomMix
