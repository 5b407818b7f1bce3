#pragma once

#include <memory>
#include <string>

namespace tsr {

class HttpProgress;

namespace impl {
class CurlEasySession;
class CurlWriteHook;
class CurlPostForm;
class CurlMultiStack;
} // namespace impl

// Posts one multipart form to an http or https address and returns the
// server's answer. Asynchronously, Perform is called once per frame until it
// returns true. Other schemes, redirects and unverified TLS peers are refused.
class HttpPost {
public:
  HttpPost(const std::wstring& url, bool asynchronous, HttpProgress* progress = nullptr);
  ~HttpPost();
  HttpPost(const HttpPost&) = delete;
  HttpPost& operator=(const HttpPost&) = delete;

  void SetVerbose(bool verbose);
  void AddStringData(const std::wstring& name, const std::wstring& value);
  // Sends the file's contents under its base name; an empty file goes as one
  // space. Returns the number of bytes read.
  std::size_t AddFileData(const std::wstring& name, const std::wstring& path);
  // True once the transfer is over with status 200; reply gets the body.
  bool Perform(std::wstring& reply);

  bool IsAsynchronous() const { return m_multi != nullptr; }
  bool IsPerformInProgrees() const { return m_performInProgress; }
  std::wstring GetUrl() const { return m_url; }

  // Limits of every post made afterwards: seconds to connect, and seconds
  // below one byte a second before a transfer is given up.
  static void SetTimeLimits(long connectSeconds, long lowSpeedSeconds);

private:
  std::wstring m_url;
  HttpProgress* m_progress;
  bool m_performInProgress = false;
  std::unique_ptr<impl::CurlEasySession> m_session;
  std::unique_ptr<impl::CurlWriteHook> m_writeHook;
  std::unique_ptr<impl::CurlPostForm> m_form;
  std::unique_ptr<impl::CurlMultiStack> m_multi;
};

} // namespace tsr
