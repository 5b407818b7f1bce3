#pragma once
#include "Sound.h"

namespace Loom {

// A plain sound node.
class cMutualExclusion : public cSound {};

} // namespace Loom
