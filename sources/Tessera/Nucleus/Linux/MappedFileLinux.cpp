#include "Nucleus/Linux/MappedFileLinux.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tsr::impl {

namespace {

// The read under way on this thread, and where it may fault.
struct GuardedRead {
  sigjmp_buf resume;
  std::uintptr_t first;
  std::uintptr_t end;
};

// Static TLS: the handler reads it without the dynamic loader.
__attribute__((tls_model("initial-exec"))) thread_local GuardedRead* t_read = nullptr;

struct sigaction g_previous;
std::once_flag g_installed;

void OnBusError(int signal, siginfo_t* info, void* context) {
  // Sent by a process (kill, sigqueue, tgkill): no fault, and no address.
  const bool sent = info->si_code <= 0;
  GuardedRead* const read = t_read;
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (!sent && read && at >= read->first && at < read->end)
    siglongjmp(read->resume, 1);
  // Not a guarded read: what the handler before would do.
  if (g_previous.sa_flags & SA_SIGINFO) {
    g_previous.sa_sigaction(signal, info, context);
    return;
  }
  if (g_previous.sa_handler == SIG_IGN && sent)
    return;
  if (g_previous.sa_handler == SIG_DFL || g_previous.sa_handler == SIG_IGN) {
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // A fault comes again on return and ends the process as it would have; a
    // sent signal does not come again by itself.
    if (sent)
      raise(signal);
    return;
  }
  g_previous.sa_handler(signal);
}

void InstallHandler() {
  struct sigaction action = {};
  action.sa_sigaction = OnBusError;
  // Not deferred: the jump out of the handler leaves the signal unblocked.
  action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &g_previous);
}

} // namespace

MappedFileLinux::~MappedFileLinux() {
  munmap(const_cast<uint8_t*>(m_data), m_size);
  close(m_fd);
}

bool MappedFileLinux::Read(uint64_t offset, std::size_t size,
                           const std::function<void(const uint8_t*)>& copy) const {
  if (offset > m_size || size > m_size - offset)
    return false;
  if (size == 0) {
    copy(m_data + offset);
    return true;
  }
  std::call_once(g_installed, InstallHandler);
  // A cut makes the file shorter, takes away the pages past its new end and
  // then zeroes the rest of the page it lies in, where reads go on without a
  // signal. So the page after the copied bytes, touched after the copy, shows
  // that no cut reached them; without one, the file's size is asked for.
  static const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  const uint64_t end = offset + size;
  const uint64_t next = (end - 1) / page * page + page;
  GuardedRead read;
  read.first = reinterpret_cast<std::uintptr_t>(m_data + offset);
  read.end = reinterpret_cast<std::uintptr_t>(m_data + (next < m_size ? next + 1 : end));
  GuardedRead* const outer = t_read;
  // No signal mask is saved: the handler does not block the signal.
  if (sigsetjmp(read.resume, 0) != 0) {
    t_read = outer;
    return false;
  }
  t_read = &read;
  try {
    copy(m_data + offset);
  } catch (...) {
    t_read = outer;
    throw;
  }
  if (next < m_size) {
    std::atomic_thread_fence(std::memory_order_acquire);
    static_cast<void>(*static_cast<const volatile uint8_t*>(m_data + next));
    t_read = outer;
    return true;
  }
  t_read = outer;
  struct stat status;
  return fstat(m_fd, &status) == 0 && static_cast<uint64_t>(status.st_size) >= end;
}

} // namespace tsr::impl
