/*
 * Collects the fields of a mail and starts its sending. SendMail checks that mail is available and
 * passes control to the platform's SendMailImpl, which reports back to the sinks through
 * FireMailSent.
 */
#include <Tessera/Tools/Mail.h>

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <algorithm>

namespace tsr {

namespace {

// Keeps the order of adding and compares exactly, so texts that differ in case are both kept.
void AddUnique(std::vector<std::wstring>& list, const std::wstring& text) {
  if (std::find(list.begin(), list.end(), text) == list.end())
    list.push_back(text);
}

} // namespace

void Mail::AddCc(const std::wstring& address) {
  AddUnique(m_ccs, address);
}

void Mail::AddAttachment(const std::wstring& path) {
  AddUnique(m_attachments, path);
}

void Mail::ClearAll() {
  m_from.clear();
  m_to.clear();
  m_subject.clear();
  m_messageText.clear();
  m_attachments.clear();
  m_ccs.clear();
}

void Mail::SetMessageText(const std::wstring& text, bool html) {
  m_messageText = text;
  m_html = html;
  // Plain text gets real line breaks: "a<br/>b" becomes two lines.
  if (!html) {
    for (const wchar_t* tag : {L"<br/>", L"<br />", L"<br></br>"})
      WStringUtility::ReplaceSubString(m_messageText, tag, L"\n");
  }
}

void Mail::SendMail(Window& window) {
  if (!IsMailAvailable())
    ExceptionStream() << L"Mail is not available." << ExceptionEnd;
  SendMailImpl(window);
}

void Mail::FireMailSent(bool sent) {
  Signal(&MailEventSink::OnMailSent, *this, sent);
}

} // namespace tsr
