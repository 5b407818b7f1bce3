/*
 * Drives attached easy sessions step by step through a libcurl multi handle. Sessions are added
 * first, then Perform is called repeatedly until it returns true. The stack does not own the
 * sessions.
 */
#include "Tools/Curl/CurlMultiStack.h"

#include "Tools/Curl/CurlEasySession.h"
#include "Tools/Curl/CurlLibrary.h"

#include <Tessera/Nucleus/Exception.h>

#include "Tools/Curl/CurlApi.h"

namespace tsr::impl {

CurlMultiStack::CurlMultiStack() : m_handle(Curl().multi_init()) {
  if (!m_handle)
    ExceptionStream() << L"Error calling curl_multi_init()." << ExceptionEnd;
}

CurlMultiStack::~CurlMultiStack() {
  Curl().multi_cleanup(m_handle);
}

void CurlMultiStack::Add(CurlEasySession& session) {
  const CURLMcode result = Curl().multi_add_handle(m_handle, session.GetHandle());
  if (result != CURLM_OK)
    ExceptionStream() << L"Error calling curl_multi_add_handle()." << L" Error: "
                      << CurlLibrary::MultiErrorText(result) << ExceptionEnd;
}

// Has to happen before the session is destroyed, since the multi handle refers to its easy handle.
void CurlMultiStack::Remove(CurlEasySession& session) {
  const CURLMcode result = Curl().multi_remove_handle(m_handle, session.GetHandle());
  if (result != CURLM_OK)
    ExceptionStream() << L"Error calling curl_multi_remove_handle()." << L" Error: "
                      << CurlLibrary::MultiErrorText(result) << ExceptionEnd;
}

bool CurlMultiStack::Perform() {
  int running = 0;
  const CURLMcode result = Curl().multi_perform(m_handle, &running);
  // Not an error: libcurl merely asks to be called again.
  if (result == CURLM_CALL_MULTI_PERFORM)
    return false;
  if (result != CURLM_OK)
    ExceptionStream() << L"Error calling curl_multi_perform()." << L" Error: "
                      << CurlLibrary::MultiErrorText(result) << ExceptionEnd;
  if (running > 0)
    return false;
  // multi_perform reports only trouble with the stack as a whole. The result of each transfer
  // waits in the message queue, so a failed connection shows up only here, as an easy code.
  int left = 0;
  while (CURLMsg* message = Curl().multi_info_read(m_handle, &left)) {
    if (message->msg == CURLMSG_DONE && message->data.result != CURLE_OK)
      ExceptionStream() << L"Error performing curl_multi_perform()." << L" Error: "
                        << CurlLibrary::EasyErrorText(message->data.result) << ExceptionEnd;
  }
  return true;
}

} // namespace tsr::impl
