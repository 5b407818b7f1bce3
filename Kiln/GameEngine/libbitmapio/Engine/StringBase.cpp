/*
 * Defines the static empty block, whose negative count prevents counting and freeing.
 */
#include "Engine/StringBase.h"

namespace Engine {

CEmptyStringBlock g_EmptyString = {{-1, 0, 0}, {0, 0, 0, 0}};

} // namespace Engine
