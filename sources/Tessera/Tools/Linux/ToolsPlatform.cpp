// Which class serves each platform service of the tools on Linux.
#include "Tools/Linux/FileOpenLinux.h"

namespace tsr {

FileOpen& FileOpen::Instance() {
  return impl::FileOpenLinux::Instance();
}

} // namespace tsr
