#pragma once

#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Tools/Mail.h>

#include <string>
#include <vector>

namespace tsr::impl {

// Hands the mail to the desktop's mail program through "xdg-email".
class MailLinux : public Mail, public FrameworkSingleton {
public:
  static MailLinux& Instance();

  bool IsMailAvailable() const override;

  // Whether the text is a plain local@domain address.
  static bool IsAcceptedAddress(const std::wstring& address);

protected:
  void SendMailImpl(Window& window) override;

private:
  // The arguments of xdg-email for the mail; throws for a refused address or
  // an attachment that is no regular file.
  std::vector<std::string> BuildArguments() const;
};

} // namespace tsr::impl
