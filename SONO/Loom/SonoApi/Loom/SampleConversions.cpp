/*
 * Converts, mixes and scales sample buffers in plain loops, one sample at a time. The source
 * length in bytes sets the number of samples, so the caller must provide a destination large
 * enough for the result. Results in 16 bits pass through SaturateToSint16, which clips them, while
 * float results may exceed the 16-bit range until they are converted. The functions keep no state
 * between calls.
 */
#include "SampleConversions.h"

#include <cstring>

namespace Loom {

int16_t SaturateToSint16(float value) {
  // NaN is the one value that differs from itself. It must be caught first, since it fails both
  // range tests and its cast to an integer is undefined.
  if (!(value == value))
    return 0; // NaN
  if (value >= 32767.0f)
    return 32767;
  // The lower limit mirrors the upper one, so -32768 becomes -32767.
  if (value <= -32767.0f)
    return -32767;
  // The range tests above make the cast valid; 1.9 becomes 1 and -1.9 becomes -1.
  return static_cast<int16_t>(value); // truncation toward zero
}

namespace {
// Rounds down, so that a trailing part of a sample is ignored: 10 bytes of floats count as 2.
inline uint32_t Count(uint32_t bytes, uint32_t size) {
  return bytes / size;
}
inline int16_t AddSaturated(int16_t a, float b) {
  // The sum is formed in float, so 30000 + 10000 is clipped to 32767 instead of wrapping.
  return SaturateToSint16(static_cast<float>(a) + b);
}
} // namespace

int ConvertFloatToSint16(const float* src, uint32_t srcBytes, int16_t* dst, uint32_t) {
  for (uint32_t i = 0, n = Count(srcBytes, 4); i < n; ++i)
    dst[i] = SaturateToSint16(src[i]);
  return 0;
}

int ScaleFloatToSint16(const float* src, uint32_t srcBytes, int16_t* dst, uint32_t, float scale) {
  // The scale is applied before clipping, so a loud sample can be brought back into range: 40000
  // at 0.5 gives 20000.
  for (uint32_t i = 0, n = Count(srcBytes, 4); i < n; ++i)
    dst[i] = SaturateToSint16(src[i] * scale);
  return 0;
}

int ConvertSint16ToFloat(const int16_t* src, uint32_t srcBytes, float* dst, uint32_t) {
  for (uint32_t i = 0, n = Count(srcBytes, 2); i < n; ++i)
    dst[i] = src[i];
  return 0;
}

int ConvertMonoFloatToStereoSint16(const float* src, uint32_t srcBytes, int16_t* dst, uint32_t) {
  // One source sample fills a left and right pair, so the destination needs twice as many samples
  // as the source.
  for (uint32_t i = 0, n = Count(srcBytes, 4); i < n; ++i)
    dst[2 * i] = dst[2 * i + 1] = SaturateToSint16(src[i]);
  return 0;
}

int ConvertMonoSint16ToStereoFloat(const int16_t* src, uint32_t srcBytes, float* dst, uint32_t) {
  for (uint32_t i = 0, n = Count(srcBytes, 2); i < n; ++i)
    dst[2 * i] = dst[2 * i + 1] = src[i];
  return 0;
}

int MixFloatToSint16(const float* src, uint32_t srcBytes, int16_t* dst, uint32_t) {
  for (uint32_t i = 0, n = Count(srcBytes, 4); i < n; ++i)
    dst[i] = AddSaturated(dst[i], src[i]);
  return 0;
}

int MixSint16ToFloat(const int16_t* src, uint32_t srcBytes, float* dst, uint32_t dstBytes, float scale) {
  uint32_t n = Count(srcBytes, 2);
  // Unit gain needs no multiplication.
  if (scale == 1.0f) {
    for (uint32_t i = 0; i < n; ++i)
      dst[i] += src[i];
  } else if (scale == 0.0f) {
    memset(dst, 0, dstBytes);
  } else {
    for (uint32_t i = 0; i < n; ++i)
      dst[i] += src[i] * scale;
  }
  return 0;
}

int MixMonoFloatToStereoSint16(const float* src, uint32_t srcBytes, int16_t* dst, uint32_t) {
  for (uint32_t i = 0, n = Count(srcBytes, 4); i < n; ++i) {
    dst[2 * i] = AddSaturated(dst[2 * i], src[i]);
    dst[2 * i + 1] = AddSaturated(dst[2 * i + 1], src[i]);
  }
  return 0;
}

int MixMonoSint16ToStereoFloat(const int16_t* src, uint32_t srcBytes, float* dst, uint32_t dstBytes,
                               float scale) {
  uint32_t n = Count(srcBytes, 2);
  if (scale == 1.0f) {
    for (uint32_t i = 0; i < n; ++i) {
      dst[2 * i] += src[i];
      dst[2 * i + 1] += src[i];
    }
  } else if (scale == 0.0f) {
    memset(dst, 0, dstBytes);
  } else {
    for (uint32_t i = 0; i < n; ++i) {
      // Scaled once and added to both sides, so left and right receive the same amount.
      float v = src[i] * scale;
      dst[2 * i] += v;
      dst[2 * i + 1] += v;
    }
  }
  return 0;
}

int ScaleFloatBuffer(float* buffer, uint32_t bytes, float scale) {
  for (uint32_t i = 0, n = Count(bytes, 4); i < n; ++i)
    buffer[i] *= scale;
  return 0;
}

int ScaleFloatBuffer(float* buffer, uint32_t bytes, float left, float right) {
  uint32_t n = Count(bytes, 4);
  if (left == right)
    return ScaleFloatBuffer(buffer, bytes, left);
  // Even positions are left and odd ones right, so the buffer must start on a left sample.
  for (uint32_t i = 0; i < n; ++i)
    buffer[i] *= (i & 1) ? right : left;
  return 0;
}

int GetPeakMono(const float* samples, uint32_t bytes, float scale, float& peak) {
  float maximum = 0.0f;
  for (uint32_t i = 0, n = Count(bytes, 4); i < n; ++i)
    if (samples[i] > maximum)
      maximum = samples[i];
  peak = scale * maximum;
  return 0;
}

int GetPeaksForChannel(const float* samples, uint32_t bytes, uint32_t channel, uint32_t channels, float scale,
                       float& peak) {
  float maximum = 0.0f;
  uint32_t n = Count(bytes, 4);
  // A step of zero would keep the loop below from ending, so zero channels are treated as one.
  if (channels == 0)
    channels = 1;
  // Starts at the channel and steps over the others: channel 1 of 2 reads samples 1, 3, 5. A start
  // beyond the buffer gives a peak of 0.
  for (uint32_t i = channel; i < n; i += channels)
    if (samples[i] > maximum)
      maximum = samples[i];
  peak = scale * maximum;
  return 0;
}

} // namespace Loom
