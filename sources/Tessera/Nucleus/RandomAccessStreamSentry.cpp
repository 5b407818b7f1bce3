/*
 * Wraps a random access stream in a new sentry of the matching direction, handed out as a plain
 * stream through a counted pointer.
 */
#include <Tessera/Nucleus/RandomAccessStreamSentry.h>

namespace tsr::impl {

void RandomAccessStreamSentry::Create(InputRandomAccessStream* stream, RefCounterPtr<InputStream>& out) {
  out = new SentryInputStream(stream);
}

void RandomAccessStreamSentry::Create(OutputRandomAccessStream* stream, RefCounterPtr<OutputStream>& out) {
  out = new SentryOutputStream(stream);
}

} // namespace tsr::impl
