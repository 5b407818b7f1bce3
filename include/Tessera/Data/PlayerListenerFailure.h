#pragma once

#include <Tessera/Nucleus/FileFault.h>

namespace tsr {

// A change of the players was made whole, and every listener heard of it,
// but a listener failed; the text is the listener's own, with the file or
// folder it concerns, if any.
class PlayerListenerFailure : public FileException {
public:
  using FileException::FileException;
};

} // namespace tsr
