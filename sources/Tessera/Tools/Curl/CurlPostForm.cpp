#include "Tools/Curl/CurlPostForm.h"

#include "Tools/Curl/CurlEasySession.h"

#include <Tessera/Nucleus/Exception.h>

#include <curl/curl.h>

namespace tsr::impl {

namespace {

void Check(CURLcode result) {
  if (result != CURLE_OK)
    ExceptionStream() << L"Error calling curl_formadd()." << L" Error: " << static_cast<int>(result)
                      << ExceptionEnd;
}

curl_mimepart* AddPart(curl_mime* form, const std::string& name) {
  curl_mimepart* part = curl_mime_addpart(form);
  if (!part)
    Check(CURLE_OUT_OF_MEMORY);
  Check(curl_mime_name(part, name.c_str()));
  return part;
}

} // namespace

CurlPostForm::CurlPostForm(CurlEasySession& session) : m_form(curl_mime_init(session.GetHandle())) {
  if (!m_form)
    Check(CURLE_OUT_OF_MEMORY);
}

CurlPostForm::~CurlPostForm() {
  curl_mime_free(m_form);
}

void CurlPostForm::AddField(const std::string& name, const std::string& contents) {
  Check(curl_mime_data(AddPart(m_form, name), contents.data(), contents.size()));
}

void CurlPostForm::AddFileBufferField(const std::string& name, const std::string& fileName, const void* data,
                                      std::size_t size) {
  curl_mimepart* part = AddPart(m_form, name);
  Check(curl_mime_filename(part, fileName.c_str()));
  Check(curl_mime_data(part, static_cast<const char*>(data), size));
}

} // namespace tsr::impl
