/*
 * Initialises libcurl globally and creates sessions and multi stacks, which the caller then owns.
 * Creating them through the singleton ensures that the global set-up comes first.
 */
#include "Tools/Curl/CurlLibrary.h"

#include "Tools/Curl/CurlEasySession.h"
#include "Tools/Curl/CurlMultiStack.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include "Tools/Curl/CurlApi.h"

namespace tsr::impl {

TSR_DEFINE_SINGLETON_INSTANCE(CurlLibrary)

CurlLibrary::CurlLibrary() {
  // TLS is needed for https uploads, so the whole library is initialised.
  const CURLcode result = Curl().global_init(CURL_GLOBAL_ALL);
  if (result != CURLE_OK)
    ExceptionStream() << L"Error initializing curl library." << L" Error: " << EasyErrorText(result)
                      << ExceptionEnd;
}

// Handles must be freed before this, as libcurl may not be used after its global cleanup.
CurlLibrary::~CurlLibrary() {
  Curl().global_cleanup();
}

CurlEasySession* CurlLibrary::CreateEasySession() {
  return new CurlEasySession();
}

CurlMultiStack* CurlLibrary::CreateMultiStack() {
  return new CurlMultiStack();
}

std::wstring CurlLibrary::EasyErrorText(int code) {
  return std::to_wstring(code) + L", " + CharConv::AToW(Curl().easy_strerror(static_cast<CURLcode>(code)));
}

// Multi calls number their errors separately from easy ones, so each kind of code needs its own
// text function.
std::wstring CurlLibrary::MultiErrorText(int code) {
  return std::to_wstring(code) + L", " + CharConv::AToW(Curl().multi_strerror(static_cast<CURLMcode>(code)));
}

} // namespace tsr::impl
