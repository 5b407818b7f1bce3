#pragma once

#include <Tessera/Nucleus/Exception.h>

namespace tsr {
namespace impl {

// Thrown without a message by a load that notices the game loop was stopped;
// the engine ends the run quietly.
class QuitException : public Exception {
public:
  QuitException() : Exception(std::wstring()) {}
};

} // namespace impl
} // namespace tsr
