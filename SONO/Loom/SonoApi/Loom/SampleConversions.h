#pragma once
#include <cstdint>

// Conversions of interleaved sample buffers. Float samples are on the 16-bit
// scale (full scale is +-32768). Lengths are in bytes; each returns 0.
namespace Loom {

int ConvertFloatToSint16(const float* src, uint32_t srcBytes, int16_t* dst, uint32_t dstBytes);
int ScaleFloatToSint16(const float* src, uint32_t srcBytes, int16_t* dst, uint32_t dstBytes, float scale);
int ConvertSint16ToFloat(const int16_t* src, uint32_t srcBytes, float* dst, uint32_t dstBytes);
int ConvertMonoFloatToStereoSint16(const float* src, uint32_t srcBytes, int16_t* dst, uint32_t dstBytes);
int ConvertMonoSint16ToStereoFloat(const int16_t* src, uint32_t srcBytes, float* dst, uint32_t dstBytes);
int MixFloatToSint16(const float* src, uint32_t srcBytes, int16_t* dst, uint32_t dstBytes);
int MixSint16ToFloat(const int16_t* src, uint32_t srcBytes, float* dst, uint32_t dstBytes, float scale);
int MixMonoFloatToStereoSint16(const float* src, uint32_t srcBytes, int16_t* dst, uint32_t dstBytes);
int MixMonoSint16ToStereoFloat(const int16_t* src, uint32_t srcBytes, float* dst, uint32_t dstBytes,
                               float scale);
int ScaleFloatBuffer(float* buffer, uint32_t bytes, float scale);
int ScaleFloatBuffer(float* buffer, uint32_t bytes, float left, float right);
int GetPeakMono(const float* samples, uint32_t bytes, float scale, float& peak);
int GetPeaksForChannel(const float* samples, uint32_t bytes, uint32_t channel, uint32_t channels, float scale,
                       float& peak);

// Truncates toward zero and saturates at +-32767.
int16_t SaturateToSint16(float value);

} // namespace Loom
