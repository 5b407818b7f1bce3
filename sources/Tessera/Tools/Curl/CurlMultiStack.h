#pragma once

typedef void CURLM;

namespace tsr::impl {

class CurlEasySession;

// Owns one multi handle that advances transfers without blocking.
class CurlMultiStack {
public:
  CurlMultiStack();
  ~CurlMultiStack();
  CurlMultiStack(const CurlMultiStack&) = delete;
  CurlMultiStack& operator=(const CurlMultiStack&) = delete;

  CURLM* GetHandle() const { return m_handle; }
  void Add(CurlEasySession& session);
  void Remove(CurlEasySession& session);
  // One step; true once every transfer has finished.
  bool Perform();

private:
  CURLM* m_handle;
};

} // namespace tsr::impl
