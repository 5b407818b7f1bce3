#pragma once

#include <string>

namespace DelveCore {

// How a scroll or zoom request reaches its goal.
enum e_ViewChangeSpeed {
  e_ViewChangeSpeed_Slow = 0,
  e_ViewChangeSpeed_Normal = 1,
  e_ViewChangeSpeed_Fast = 2,
  // the request's own speed
  e_ViewChangeSpeed_Custom = 3,
  e_ViewChangeSpeed_Immediate = 4,
};

// The slow, normal and fast speeds of one animator, read from the keys
// prefix + "Slow"/"Normal"/"Fast" + suffix of a settings path (default 1 each).
class ViewChangeSpeeds {
public:
  ViewChangeSpeeds(const std::wstring& path, const std::wstring& suffix);
  // Custom gives the custom speed; immediate counts as normal.
  float Get(e_ViewChangeSpeed speed, float customSpeed) const;

private:
  float m_speeds[3] = {1.0f, 1.0f, 1.0f};
};

} // namespace DelveCore
