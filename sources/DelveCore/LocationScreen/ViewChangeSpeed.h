#pragma once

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

} // namespace DelveCore
