#pragma once
// Effects files for the object tests, made by kilnmake from a description
// whose shapes use the committed sparkle picture as "dot.png".
#include "Support/KilnEffectFile.h"

namespace objtest {

using mwtest::MakeKilnEffect;

// One dot shape, and "Puff": a burst of three that dies out within a few frames.
inline const char* const c_DotShape = mwtest::c_KilnDotShape;
inline const char* const c_PuffEmitter = R"(emitter "Puff"
  layer puff
    shape 1
    life 6
    single_burst
    burst_count 3
  end
end
)";

} // namespace objtest
