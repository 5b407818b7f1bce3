#include <Tessera/Nucleus/RuntimeEnvironmentImpl.h>

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace tsr::impl {

namespace {

const std::uintptr_t c_HugePage = 2u << 20;
// Each below the mmap threshold, so that the blocks extend the heap itself.
const std::size_t c_HeapBlock = 24u << 20;
const int c_HeapBlocks = 4;

// The next 96 MB of the heap are reserved (not touched) and advised for huge
// pages, then freed into the heap, which keeps them. A first touch of a 4 KB
// page costs tens of microseconds on a virtual machine, and start-up touches
// thousands of them (decoded pictures, textures, the audio library's voices):
// with huge pages one fault maps 2 MB. Where the kernel has no huge page at
// hand, pages stay small as before.
void AdviseHugeHeapPages() {
  void* blocks[c_HeapBlocks] = {};
  for (void*& block : blocks)
    block = std::malloc(c_HeapBlock);
  std::uintptr_t low = UINTPTR_MAX;
  std::uintptr_t high = 0;
  for (void* block : blocks) {
    if (!block)
      continue;
    low = std::min(low, reinterpret_cast<std::uintptr_t>(block));
    high = std::max(high, reinterpret_cast<std::uintptr_t>(block) + c_HeapBlock);
  }
  low = (low + c_HugePage - 1) & ~(c_HugePage - 1);
  high &= ~(c_HugePage - 1);
  if (high > low)
    madvise(reinterpret_cast<void*>(low), high - low, MADV_HUGEPAGE);
  for (int i = c_HeapBlocks - 1; i >= 0; --i)
    std::free(blocks[i]);
}

} // namespace

bool RuntimeEnvironmentImpl::CheckOtherInstance() {
  return false;
}
void RuntimeEnvironmentImpl::Init() {
  // Large blocks (decoded pictures, sound buffers) come from the heap and stay
  // mapped when freed, so the next load reuses them instead of mapping fresh
  // pages: a first touch of a page costs tens of microseconds on a virtual
  // machine, and loading frees and allocates picture-sized blocks throughout.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  AdviseHugeHeapPages();
}
void RuntimeEnvironmentImpl::Shutdown() {}

e_FunctionExitResult RuntimeEnvironmentImpl::SafeRun(UnsafeFunction& function, bool /*showError*/) {
  return function.UnsafeRun();
}

e_FunctionExitResult RuntimeEnvironmentImpl::SafeRunSilent(UnsafeFunction& function, bool /*showError*/) {
  return function.UnsafeRun();
}

} // namespace tsr::impl
