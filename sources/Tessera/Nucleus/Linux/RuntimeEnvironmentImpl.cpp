#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/RuntimeEnvironmentImpl.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

// The data folder this process holds: open, with an exclusive lock on it that
// the kernel lets go when the process ends, however it ends. Not inherited by
// the programs the game starts.
int g_heldFolder = -1;
bool g_otherInstance = false;

bool IsSameFolder(int first, int second) {
  struct stat a, b;
  return fstat(first, &a) == 0 && fstat(second, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool RuntimeEnvironmentImpl::CheckOtherInstance() {
  return g_otherInstance;
}

// A folder that cannot be locked (or opened to lock it) is used unheld: the
// game plays on as it did before it held its folder.
bool RuntimeEnvironmentImpl::ClaimDataFolder(const std::wstring& folder) {
  g_otherInstance = false;
  const auto unheld = [&](int error) {
    LogStream(e_LogRecord_Warning) << L"The data folder \"" << folder
                                   << L"\" cannot be held against a second game: "
                                   << CharConv::U8ToW(std::strerror(error));
    return true;
  };
  const int claimed = open(CharConv::WToU8(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (claimed < 0)
    return unheld(errno);
  if (g_heldFolder >= 0 && IsSameFolder(g_heldFolder, claimed)) {
    close(claimed);
    return true;
  }
  if (flock(claimed, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(claimed);
    if (error != EWOULDBLOCK)
      return unheld(error);
    g_otherInstance = true;
    return false;
  }
  if (g_heldFolder >= 0)
    close(g_heldFolder);
  g_heldFolder = claimed;
  return true;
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
