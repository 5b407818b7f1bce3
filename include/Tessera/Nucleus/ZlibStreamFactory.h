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
  // Whether deflate can give that many bytes from that many compressed ones:
  // a size claimed beyond it is damage, refused before anything is inflated.
  static bool IsReachableSize(uint64_t compressedSize, uint64_t inflatedSize);
};

} // namespace tsr
