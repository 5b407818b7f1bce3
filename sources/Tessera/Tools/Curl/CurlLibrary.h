#pragma once

#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <string>

namespace tsr::impl {

class CurlEasySession;
class CurlMultiStack;

// The library's global state, from first use until the singletons go.
class CurlLibrary : public FrameworkSingleton {
public:
  static CurlLibrary& Instance();
  CurlLibrary();
  ~CurlLibrary() override;

  CurlEasySession* CreateEasySession();
  CurlMultiStack* CreateMultiStack();

  // "<code>, <library message>" of an easy or a multi result.
  static std::wstring EasyErrorText(int code);
  static std::wstring MultiErrorText(int code);
};

} // namespace tsr::impl
