/*
 * Declares the hook that gathers a session's reply in a string.
 */
#pragma once

#include <string>

namespace tsr::impl {

class CurlEasySession;

// Collects the reply body of a session.
class CurlWriteHook {
public:
  explicit CurlWriteHook(CurlEasySession& session);
  ~CurlWriteHook();
  // The session holds this object's address as callback data, so a copy would receive nothing.
  CurlWriteHook(const CurlWriteHook&) = delete;
  CurlWriteHook& operator=(const CurlWriteHook&) = delete;

  const std::string& GetData() const { return m_data; }

private:
  static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self);

  CurlEasySession& m_session;
  std::string m_data;
};

} // namespace tsr::impl
