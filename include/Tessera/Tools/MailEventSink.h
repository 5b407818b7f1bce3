#pragma once

namespace tsr {

class Mail;

// Told when a mail was handed to the mail program.
class MailEventSink {
public:
  virtual void OnMailSent(Mail& mail, bool sent) = 0;

protected:
  ~MailEventSink() = default;
};

} // namespace tsr
