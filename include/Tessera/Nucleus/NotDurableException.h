#pragma once

#include <Tessera/Nucleus/Exception.h>

namespace tsr {

// A file write that took effect: the file holds the new bytes, but the disk
// did not confirm that they are durable, so a power cut may still undo it.
class NotDurableException : public Exception {
public:
  using Exception::Exception;
};

} // namespace tsr
