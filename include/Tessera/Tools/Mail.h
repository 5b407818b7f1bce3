#pragma once

#include <Tessera/Nucleus/EventSource.h>
#include <Tessera/Tools/MailEventSink.h>

#include <string>
#include <vector>

namespace tsr {

class Window;

// A mail composed by the game and handed to the user's mail program, where
// the user reviews and sends it.
class Mail : public EventSourceT<MailEventSink> {
public:
  static Mail& Instance();

  std::wstring GetFrom() const { return m_from; }
  std::wstring GetTo() const { return m_to; }
  std::wstring GetSubject() const { return m_subject; }
  std::wstring GetMessageText() const { return m_messageText; }
  std::vector<std::wstring> GetCcs() const { return m_ccs; }
  std::vector<std::wstring> GetAttachments() const { return m_attachments; }
  bool IsHtmlMessageText() const { return m_html; }

  void SetFrom(const std::wstring& from) { m_from = from; }
  void SetTo(const std::wstring& to) { m_to = to; }
  void SetSubject(const std::wstring& subject) { m_subject = subject; }
  void SetCcs(const std::vector<std::wstring>& ccs) { m_ccs = ccs; }
  void SetAttachments(const std::vector<std::wstring>& attachments) { m_attachments = attachments; }
  // Appended unless already listed.
  void AddCc(const std::wstring& address);
  void AddAttachment(const std::wstring& path);
  void CrearCcs() { m_ccs.clear(); }
  void ClearAttachments() { m_attachments.clear(); }
  // Empties everything but the html flag.
  void ClearAll();
  // A plain text has its line-break tags turned into line feeds.
  void SetMessageText(const std::wstring& text, bool html);

  // Throws "Mail is not available." when no mail program is there.
  void SendMail(Window& window);
  void FireMailSent(bool sent);

  virtual bool IsMailAvailable() const = 0;

protected:
  ~Mail() = default;
  virtual void SendMailImpl(Window& window) = 0;

private:
  std::wstring m_from;
  std::wstring m_to;
  std::wstring m_subject;
  std::wstring m_messageText;
  std::vector<std::wstring> m_attachments;
  std::vector<std::wstring> m_ccs;
  bool m_html = false;
};

} // namespace tsr
