#pragma once

namespace DelveCore {

// The location screen's two full-screen shades.
enum e_LocationScreenShade {
  // the ghost world's, which the spirit goggles fade
  e_LocationScreenShade_Ghost = 0,
  // the dark mode's
  e_LocationScreenShade_Dark = 1,
};

} // namespace DelveCore
