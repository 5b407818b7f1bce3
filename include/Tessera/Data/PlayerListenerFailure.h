#pragma once

#include <Tessera/Nucleus/Exception.h>

namespace tsr {

// A change of the players was made whole, and every listener heard of it,
// but a listener failed; the text is the listener's own.
class PlayerListenerFailure : public Exception {
public:
  using Exception::Exception;
};

} // namespace tsr
