#pragma once

#include <DelveCore/Game/GameScriptFunction.h>

#include <vector>

namespace DelveCore {

// One object of each library function, in registration order.
void CreateScriptFunctions(std::vector<tsr::RefCounterPtr<ScriptFunction>>& functions);

} // namespace DelveCore
