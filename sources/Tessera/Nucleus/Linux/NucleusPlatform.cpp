// Which class serves each platform service of the foundation on Linux.
#include "Nucleus/Linux/FileSystemLinux.h"
#include "Nucleus/Linux/GuidFactoryLinux.h"
#include "Nucleus/Linux/SystemInfoLinux.h"

namespace tsr {

FileSystem& FileSystem::Instance() {
  return impl::FileSystemLinux::Instance();
}
GuidFactory& GuidFactory::Instance() {
  return impl::GuidFactoryLinux::Instance();
}
SystemInfo& SystemInfo::Instance() {
  return impl::SystemInfoLinux::Instance();
}

} // namespace tsr
