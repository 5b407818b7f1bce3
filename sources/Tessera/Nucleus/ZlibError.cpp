/*
 * Turns a zlib result code into a message, widening zlib's text character by character.
 */
#include "Nucleus/ZlibError.h"

#include <zlib.h>

namespace tsr::impl {

std::wstring GetZlibErrorString(int code) {
  std::wstring text = L"Zip error: ";
  for (const char* c = zError(code); c && *c; ++c)
    text += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  return text;
}

} // namespace tsr::impl
