#pragma once
#include <memory>
#include <vector>

#include "SampleDecode.h"

namespace Loom {

// While one lives, the preloads its thread starts are queued instead of decoded on the spot, so
// that the caller can decode them without holding the global lock.
class cDeferredDecoding {
public:
  cDeferredDecoding();
  // Hands nothing over: what is still queued is cancelled, its sounds keep reading their stream.
  ~cDeferredDecoding();
  cDeferredDecoding(const cDeferredDecoding&) = delete;
  cDeferredDecoding& operator=(const cDeferredDecoding&) = delete;

  // The calling thread's queue, or null.
  static cDeferredDecoding* Current();

  // Under the lock.
  void Add(const std::shared_ptr<cSampleDecode>& decode) { mQueue.push_back(decode); }
  // Called without the global lock: decodes what is queued, then hands it over under the lock,
  // until nothing is left. The status of the first decoding that failed, else 0.
  int Finish();
  // The two steps of Finish: decoding needs no lock, the hand-over takes it.
  void Decode();
  void HandOver();

private:
  std::vector<std::shared_ptr<cSampleDecode>> mQueue;
  std::vector<std::shared_ptr<cSampleDecode>> mDecoded;
  cDeferredDecoding* mpOuter;
  int mStatus = 0;
};

} // namespace Loom
