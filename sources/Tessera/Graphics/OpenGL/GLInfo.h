#pragma once

#include <string>

namespace tsr {
namespace impl {

// A description of the OpenGL driver.
class GLInfo {
public:
  int GetMaxTextureSize() const;
  std::wstring GetDiagInfoString() const;
  const wchar_t* YesNo(bool value) const { return value ? L"Yes" : L"No"; }
};

} // namespace impl
} // namespace tsr
