#pragma once

#include <Tessera/Nucleus/Stream.h>

namespace tsr {

// Streams of zlib data (with header and checksum), without random access.
class ZlibStreamFactory {
public:
  // Inflates the source; size is what GetSize reports, it is not checked.
  static void CreateInputStream(InputStream* source, uint32_t size, RefCounterPtr<InputStream>& out);
  // Deflates into the target. The target holds the complete zlib data only
  // after the returned stream has been destroyed.
  static void CreateOutputStream(OutputStream* target, RefCounterPtr<OutputStream>& out);
};

} // namespace tsr
