/*
 * Collects the sample decodings started on one thread and runs them in two steps, the slow one
 * outside the global lock. Scopes nest: each remembers the outer one and restores it on
 * destruction, so they must end in reverse order.
 */
#include "DeferredDecoding.h"

#include "CriticalSection.h"

namespace Loom {

namespace {
thread_local cDeferredDecoding* tpCurrent = nullptr;
} // namespace

cDeferredDecoding::cDeferredDecoding() : mpOuter(tpCurrent) {
  tpCurrent = this;
}

cDeferredDecoding::~cDeferredDecoding() {
  tpCurrent = mpOuter;
  if (mQueue.empty() && mDecoded.empty())
    return;
  cAutoCriticalSection lock(&GlobalCriticalSection());
  for (const auto& decode : mQueue)
    decode->Cancel();
  for (const auto& decode : mDecoded)
    decode->Cancel();
}

cDeferredDecoding* cDeferredDecoding::Current() {
  return tpCurrent;
}

int cDeferredDecoding::Finish() {
  while (!mQueue.empty()) {
    Decode();
    HandOver();
  }
  return mStatus;
}

void cDeferredDecoding::Decode() {
  std::vector<std::shared_ptr<cSampleDecode>> batch;
  // Empties mQueue before decoding, so the loop in Finish ends unless something new is queued.
  batch.swap(mQueue);
  for (const auto& decode : batch) {
    decode->Decode();
    // Later failures do not overwrite the first.
    if (mStatus == 0)
      mStatus = decode->Status();
  }
  mDecoded.insert(mDecoded.end(), batch.begin(), batch.end());
}

void cDeferredDecoding::HandOver() {
  cAutoCriticalSection lock(&GlobalCriticalSection());
  for (const auto& decode : mDecoded)
    decode->HandOver();
  mDecoded.clear();
}

} // namespace Loom
