#pragma once

namespace tsr {

// How a kit emitter plays; passed to the kit unchanged.
enum e_MagicLoopMode {
  e_MagicLoopMode_Once = 0,
  e_MagicLoopMode_Loop = 1,
  e_MagicLoopMode_Forever = 2,
};

} // namespace tsr
