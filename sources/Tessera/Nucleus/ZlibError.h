#pragma once

#include <string>

namespace tsr::impl {

// "Zip error: " and the library's text for the result code.
std::wstring GetZlibErrorString(int code);

} // namespace tsr::impl
