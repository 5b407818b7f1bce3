/*
 * Sends a multipart POST, either blocking or in steps. The constructor prepares the session, the
 * reply hook and an empty form; the caller adds its data and then calls Perform. An asynchronous
 * post must be performed again until it returns true.
 */
#include <Tessera/Tools/HttpPost.h>

#include "Tools/Curl/CurlEasySession.h"
#include "Tools/Curl/CurlLibrary.h"
#include "Tools/Curl/CurlMultiStack.h"
#include "Tools/Curl/CurlPostForm.h"
#include "Tools/Curl/CurlWriteHook.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FilePath.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/Stream.h>
#include <Tessera/Tools/HttpProgress.h>

#include <curl/curl.h>

namespace tsr {

namespace {

long s_connectSeconds = 30;
long s_lowSpeedSeconds = 60;

// Reports upload progress only; returning anything but 0 would make libcurl abort the transfer.
int OnTransferInfo(void* listener, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded) {
  if (listener)
    static_cast<HttpProgress*>(listener)->OnHttpProgress(static_cast<double>(uploadTotal),
                                                         static_cast<double>(uploaded));
  return 0;
}

} // namespace

// Affects posts constructed afterwards, as the constructor copies the limits into its session.
void HttpPost::SetTimeLimits(long connectSeconds, long lowSpeedSeconds) {
  s_connectSeconds = connectSeconds;
  s_lowSpeedSeconds = lowSpeedSeconds;
}

HttpPost::HttpPost(const std::wstring& url, bool asynchronous, HttpProgress* progress)
    : m_url(url), m_progress(progress) {
  m_session.reset(impl::CurlLibrary::Instance().CreateEasySession());
  // libcurl copies string options, so the temporary UTF-8 text may go right after the call.
  m_session->SetOpt(CURLOPT_URL, CharConv::WToU8(url).c_str());
  m_session->SetOpt(CURLOPT_PROTOCOLS_STR, "http,https");
  m_session->SetOpt(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  m_session->SetOpt(CURLOPT_FOLLOWLOCATION, false);
  m_session->SetOpt(CURLOPT_SSL_VERIFYPEER, true);
  m_session->SetOpt(CURLOPT_SSL_VERIFYHOST, 2L);
  m_session->SetOpt(CURLOPT_CONNECTTIMEOUT, s_connectSeconds);
  // With the next option, gives up once the speed stays below 1 byte per second for 60 seconds by
  // default. The total time is not limited, so a large upload may take long.
  m_session->SetOpt(CURLOPT_LOW_SPEED_LIMIT, 1L);
  m_session->SetOpt(CURLOPT_LOW_SPEED_TIME, s_lowSpeedSeconds);
  m_session->SetOpt(CURLOPT_NOSIGNAL, true);
  // libcurl calls the progress function only while this option is off.
  m_session->SetOpt(CURLOPT_NOPROGRESS, false);
  m_session->SetOpt(CURLOPT_XFERINFODATA, static_cast<void*>(m_progress));
  m_session->SetCallback(CURLOPT_XFERINFOFUNCTION, &OnTransferInfo);
  m_writeHook = std::make_unique<impl::CurlWriteHook>(*m_session);
  m_form = std::make_unique<impl::CurlPostForm>(*m_session);
  if (asynchronous) {
    m_multi.reset(impl::CurlLibrary::Instance().CreateMultiStack());
    m_multi->Add(*m_session);
  }
}

HttpPost::~HttpPost() {
  if (m_multi) {
    try {
      m_multi->Remove(*m_session);
    } catch (const Exception&) {
      // Logged when thrown; the handles are freed regardless.
    }
    m_multi.reset();
  }
  // The hook goes before the session, whose handle its destructor uses, and the form last, as the
  // session may still refer to it.
  m_writeHook.reset();
  m_session.reset();
  m_form.reset();
}

void HttpPost::SetVerbose(bool verbose) {
  m_session->SetOpt(CURLOPT_VERBOSE, verbose);
}

void HttpPost::AddStringData(const std::wstring& name, const std::wstring& value) {
  m_form->AddField(CharConv::WToU8(name), CharConv::WToU8(value));
}

std::size_t HttpPost::AddFileData(const std::wstring& name, const std::wstring& path) {
  RefCounterPtr<InputRandomAccessStream> stream;
  FileSystem::Instance().OpenInputFileStream(path, stream);
  std::string contents;
  stream->ReadAll(contents);
  const std::size_t count = contents.size();
  // An empty file is sent as a single space, while the returned count stays 0.
  if (contents.empty())
    contents = " ";
  std::wstring fileName;
  FilePath::SplitPath(path, nullptr, &fileName);
  m_form->AddFileBufferField(CharConv::WToU8(name), CharConv::WToU8(fileName), contents.data(),
                             contents.size());
  return count;
}

bool HttpPost::Perform(std::wstring& reply) {
  // Later steps of the same transfer skip this, so the form is attached once, after it has been
  // filled.
  if (!m_performInProgress) {
    m_performInProgress = true;
    m_session->SetOpt(CURLOPT_MIMEPOST, static_cast<void*>(m_form->GetHandle()));
  }
  if (m_multi) {
    if (!m_multi->Perform())
      return false;
  } else {
    m_session->Perform();
  }
  const long code = m_session->GetInfo(CURLINFO_RESPONSE_CODE);
  // Redirects are not followed, so a 302 ends here too.
  if (code != 200)
    ExceptionStream() << L"Server send invalid response." << L" Code: " << code << L"." << L" URL: " << m_url
                      << L"." << ExceptionEnd;
  reply = CharConv::U8ToW(m_writeHook->GetData());
  m_performInProgress = false;
  return true;
}

} // namespace tsr
