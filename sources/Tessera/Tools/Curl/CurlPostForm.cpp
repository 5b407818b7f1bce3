/*
 * Builds a multipart form from libcurl mime parts, each with a name and its data. The form is
 * created for one session and must stay alive while that session's transfer uses it.
 */
#include "Tools/Curl/CurlPostForm.h"

#include "Tools/Curl/CurlEasySession.h"

#include <Tessera/Nucleus/Exception.h>

#include "Tools/Curl/CurlApi.h"

namespace tsr::impl {

namespace {

void Check(CURLcode result) {
  if (result != CURLE_OK)
    ExceptionStream() << L"Error calling curl_formadd()." << L" Error: " << static_cast<int>(result)
                      << ExceptionEnd;
}

// The part belongs to the form and is freed with it, even when naming it fails.
curl_mimepart* AddPart(curl_mime* form, const std::string& name) {
  curl_mimepart* part = Curl().mime_addpart(form);
  if (!part)
    Check(CURLE_OUT_OF_MEMORY);
  Check(Curl().mime_name(part, name.c_str()));
  return part;
}

} // namespace

CurlPostForm::CurlPostForm(CurlEasySession& session) : m_form(Curl().mime_init(session.GetHandle())) {
  if (!m_form)
    Check(CURLE_OUT_OF_MEMORY);
}

CurlPostForm::~CurlPostForm() {
  Curl().mime_free(m_form);
}

void CurlPostForm::AddField(const std::string& name, const std::string& contents) {
  // The explicit size lets the contents hold zero bytes.
  Check(Curl().mime_data(AddPart(m_form, name), contents.data(), contents.size()));
}

void CurlPostForm::AddFileBufferField(const std::string& name, const std::string& fileName, const void* data,
                                      std::size_t size) {
  curl_mimepart* part = AddPart(m_form, name);
  // The file name is what makes the part a file upload to the server and not a plain text field.
  Check(Curl().mime_filename(part, fileName.c_str()));
  Check(Curl().mime_data(part, static_cast<const char*>(data), size));
}

} // namespace tsr::impl
