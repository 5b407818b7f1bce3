#pragma once

#include <cstddef>
#include <string>

typedef struct curl_mime curl_mime;

namespace tsr::impl {

class CurlEasySession;

// A multipart form of text fields and in-memory files.
class CurlPostForm {
public:
  explicit CurlPostForm(CurlEasySession& session);
  ~CurlPostForm();
  CurlPostForm(const CurlPostForm&) = delete;
  CurlPostForm& operator=(const CurlPostForm&) = delete;

  curl_mime* GetHandle() const { return m_form; }
  // Names and texts in UTF-8; the form keeps its own copies.
  void AddField(const std::string& name, const std::string& contents);
  void AddFileBufferField(const std::string& name, const std::string& fileName, const void* data,
                          std::size_t size);

private:
  curl_mime* m_form;
};

} // namespace tsr::impl
