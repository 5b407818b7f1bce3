// Which class serves each platform service of the foundation on Linux.
#include "Nucleus/Linux/FileSystemLinux.h"
#include "Nucleus/Linux/GuidFactoryLinux.h"
#include "Nucleus/Linux/SystemInfoLinux.h"

#include <Tessera/Nucleus/FileSystemReplacement.h>

namespace tsr {

namespace {
FileSystem* g_fileSystemReplacement = nullptr;
}

FileSystem& FileSystem::Instance() {
  if (g_fileSystemReplacement)
    return *g_fileSystemReplacement;
  return impl::FileSystemLinux::Instance();
}
void ReplaceFileSystem(FileSystem* replacement) {
  g_fileSystemReplacement = replacement;
}
GuidFactory& GuidFactory::Instance() {
  return impl::GuidFactoryLinux::Instance();
}

namespace {
SystemInfo* g_systemInfoReplacement = nullptr;
}

// Tests put a fixed-step clock in place of the system's time.
SystemInfo& SystemInfo::Instance() {
  if (g_systemInfoReplacement)
    return *g_systemInfoReplacement;
  return impl::SystemInfoLinux::Instance();
}
void SystemInfo::Replace(SystemInfo* replacement) {
  g_systemInfoReplacement = replacement;
}

} // namespace tsr
