/*
 * Wraps one libcurl easy handle: options are set through typed overloads, then Perform runs the
 * transfer and GetInfo asks about its outcome. Each of these turns a result other than CURLE_OK
 * into an exception.
 */
#include "Tools/Curl/CurlEasySession.h"

#include "Tools/Curl/CurlLibrary.h"

#include <Tessera/Nucleus/Exception.h>

#include "Tools/Curl/CurlApi.h"

namespace tsr::impl {

// When this throws, the destructor does not run, so easy_cleanup is not reached with a null
// handle.
CurlEasySession::CurlEasySession() : m_handle(Curl().easy_init()) {
  if (!m_handle)
    ExceptionStream() << L"Error calling curl_easy_init()." << ExceptionEnd;
}

CurlEasySession::~CurlEasySession() {
  Curl().easy_cleanup(m_handle);
}

void CurlEasySession::Check(int result) const {
  if (result != CURLE_OK)
    ExceptionStream() << L"Error setting curl session option." << L" Error: "
                      << CurlLibrary::EasyErrorText(result) << ExceptionEnd;
}

// curl_easy_setopt is variadic and reads numeric options as long, so a bool has to be widened
// first.
void CurlEasySession::SetOpt(int option, bool value) {
  SetOpt(option, value ? 1L : 0L);
}

void CurlEasySession::SetOpt(int option, long value) {
  Check(Curl().easy_setopt(m_handle, static_cast<CURLoption>(option), value));
}

void CurlEasySession::SetOpt(int option, const char* value) {
  Check(Curl().easy_setopt(m_handle, static_cast<CURLoption>(option), value));
}

void CurlEasySession::SetOpt(int option, void* value) {
  Check(Curl().easy_setopt(m_handle, static_cast<CURLoption>(option), value));
}

void CurlEasySession::SetFunction(int option, void (*function)()) {
  Check(Curl().easy_setopt(m_handle, static_cast<CURLoption>(option), function));
}

// Only for infos that libcurl delivers as a long; others would write a different type through the
// pointer.
long CurlEasySession::GetInfo(int info) const {
  long value = 0;
  const CURLcode result = Curl().easy_getinfo(m_handle, static_cast<CURLINFO>(info), &value);
  if (result != CURLE_OK)
    ExceptionStream() << L"Error getting curl session info." << L" Error: "
                      << CurlLibrary::EasyErrorText(result) << ExceptionEnd;
  return value;
}

// Blocks until the transfer ends. An HTTP error status such as 404 is by default no failure to
// libcurl, so callers have to check the response code.
void CurlEasySession::Perform() {
  const CURLcode result = Curl().easy_perform(m_handle);
  if (result != CURLE_OK)
    ExceptionStream() << L"Error calling curl_easy_perform()." << L" Error: "
                      << CurlLibrary::EasyErrorText(result) << ExceptionEnd;
}

} // namespace tsr::impl
