/*
 * Makes, prints and parses GUIDs with libuuid, copying the 16 raw bytes between Guid and uuid_t in
 * unchanged order, so printing and parsing undo each other.
 */
#include "Nucleus/Linux/GuidFactoryLinux.h"

#include <Tessera/Nucleus/CharConv.h>

#include <uuid/uuid.h>

namespace tsr {

namespace impl {

TSR_DEFINE_SINGLETON_INSTANCE(GuidFactoryLinux)

Guid GuidFactoryLinux::GenerateNewGuid() {
  uuid_t id;
  uuid_generate(id);
  Guid guid;
  std::memcpy(guid.GetBytes(), id, 16);
  return guid;
}

std::wstring GuidFactoryLinux::CreateGuidString(const Guid& guid) {
  uuid_t id;
  std::memcpy(id, guid.GetBytes(), 16);
  // 36 characters of text and the terminating null that uuid_unparse_upper writes.
  char text[37];
  uuid_unparse_upper(id, text);
  return CharConv::AToW(text);
}

bool GuidFactoryLinux::ParseGuidString(const std::wstring& text, Guid& guid) {
  if (text.size() != 36)
    return false;
  const std::string narrow = CharConv::WToU8(text);
  uuid_t id;
  // A non-ASCII character takes several UTF-8 bytes, so 36 wide characters can give 37 or more
  // here. The guid is left untouched on failure.
  if (narrow.size() != 36 || uuid_parse(narrow.c_str(), id) != 0)
    return false;
  std::memcpy(guid.GetBytes(), id, 16);
  return true;
}

} // namespace impl
} // namespace tsr
