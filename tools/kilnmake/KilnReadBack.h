#pragma once
#include <string>

namespace kilnmake {

// Loads a ".kiln" file's bytes through the engine, as the game does: "" when
// it loads, else the engine's reason.
std::string WhyUnreadable(const std::string& bytes);

} // namespace kilnmake
