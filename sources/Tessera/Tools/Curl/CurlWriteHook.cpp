/*
 * Installs itself as a session's write callback and gathers the reply, which may arrive in several
 * pieces.
 */
#include "Tools/Curl/CurlWriteHook.h"

#include "Tools/Curl/CurlEasySession.h"

#include "Tools/Curl/CurlApi.h"

namespace tsr::impl {

CurlWriteHook::CurlWriteHook(CurlEasySession& session) : m_session(session) {
  m_session.SetCallback(CURLOPT_WRITEFUNCTION, &CurlWriteHook::OnWrite);
  m_session.SetOpt(CURLOPT_WRITEDATA, static_cast<void*>(this));
}

// Must run while the session still exists, because it clears the callback through the session's
// handle.
CurlWriteHook::~CurlWriteHook() {
  // Failures cannot leave a destructor; the session is going anyway.
  Curl().easy_setopt(m_session.GetHandle(), CURLOPT_WRITEFUNCTION, nullptr);
  Curl().easy_setopt(m_session.GetHandle(), CURLOPT_WRITEDATA, nullptr);
}

std::size_t CurlWriteHook::OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
  static_cast<CurlWriteHook*>(self)->m_data.append(data, size * count);
  // Any other count would tell libcurl that the write failed.
  return size * count;
}

} // namespace tsr::impl
