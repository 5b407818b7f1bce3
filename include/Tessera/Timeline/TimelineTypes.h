#pragma once

#include <string>

namespace tsr {

enum e_KeyFrameType {
  e_KeyFrameType_Speed = 0,
  e_KeyFrameType_Position = 1,
  e_KeyFrameType_Rotation = 2,
  e_KeyFrameType_Scale = 3,
  e_KeyFrameType_Alpha = 4,
  e_KeyFrameType_SpriteFrame = 5,
  e_KeyFrameType_Effect = 6,
};
const int c_KeyFrameTypeCount = 7;

enum e_TimelineEffectType {
  e_TimelineEffectType_Sono = 0,
  e_TimelineEffectType_Particle = 1,
};

// One effect an effect key frame fires.
struct TimelineEffectInfo {
  e_TimelineEffectType type = e_TimelineEffectType_Sono;
  std::wstring effect;
};

// "" for an unknown type.
std::wstring ToString(e_KeyFrameType type);
// False, type untouched, for an unknown text.
bool FromString(const std::wstring& text, e_KeyFrameType& type);
// "particle" or "sono".
std::wstring ToString(e_TimelineEffectType type);
// Anything but "particle" is sono.
void FromString(const std::wstring& text, e_TimelineEffectType& type);

} // namespace tsr
