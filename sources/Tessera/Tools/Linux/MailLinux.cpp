/*
 * Turns the fields of a mail into an xdg-email command line and runs it. SendMailImpl first builds
 * the arguments, which checks the addresses and attachments, and only then touches the window and
 * starts the program. The sinks are told about the mail only after the program has returned 0.
 */
#include "Tools/Linux/MailLinux.h"

#include "Tools/Linux/DesktopProgram.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <sys/stat.h>

namespace tsr {

Mail& Mail::Instance() {
  return impl::MailLinux::Instance();
}

namespace impl {

TSR_DEFINE_SINGLETON_INSTANCE(MailLinux)

namespace {

const char c_Program[] = "xdg-email";

bool IsRegularFile(const std::wstring& path) {
  struct stat info {};
  return !path.empty() && stat(CharConv::WToU8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

bool MailLinux::IsMailAvailable() const {
  return DesktopProgram::IsOnPath(c_Program);
}

bool MailLinux::IsAcceptedAddress(const std::wstring& address) {
  const std::size_t at = address.find(L'@');
  // Exactly one @ with text on both sides: "a@b" passes, while "@b", "a@" and "a@b@c" are refused.
  if (at == 0 || at == std::wstring::npos || at + 1 == address.size() ||
      address.find(L'@', at + 1) != std::wstring::npos)
    return false;
  // The recipient is passed without an option name before it, so a leading dash would make it look
  // like an option.
  if (address[0] == L'-')
    return false;
  for (wchar_t c : address) {
    // Besides blanks, control characters and quotes, this refuses the separators that could add
    // further recipients or fields to a mailto address.
    if (c <= 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == L'"' || c == L'\'' || c == L'`' ||
        c == L'\\' || c == L'<' || c == L'>' || c == L',' || c == L';' || c == L'?' || c == L'&')
      return false;
  }
  return true;
}

std::vector<std::string> MailLinux::BuildArguments() const {
  const std::wstring to = GetTo();
  const std::vector<std::wstring> ccs = GetCcs();
  const std::vector<std::wstring> attachments = GetAttachments();
  // An empty recipient is allowed and simply left out of the arguments, but each Cc entry must be
  // a full address.
  if (!to.empty() && !IsAcceptedAddress(to))
    ExceptionStream() << L"Mail address is not valid." << ExceptionEnd;
  for (const std::wstring& cc : ccs)
    if (!IsAcceptedAddress(cc))
      ExceptionStream() << L"Mail address is not valid." << ExceptionEnd;
  for (const std::wstring& path : attachments)
    if (!IsRegularFile(path))
      ExceptionStream() << L"Mail attachment is not a file: \"" << path << L"\"." << ExceptionEnd;

  std::vector<std::string> arguments{c_Program, "--utf8"};
  if (!GetSubject().empty())
    arguments.insert(arguments.end(), {"--subject", CharConv::WToU8(GetSubject())});
  if (!GetMessageText().empty())
    arguments.insert(arguments.end(), {"--body", CharConv::WToU8(GetMessageText())});
  for (const std::wstring& cc : ccs)
    arguments.insert(arguments.end(), {"--cc", CharConv::WToU8(cc)});
  for (const std::wstring& path : attachments)
    arguments.insert(arguments.end(), {"--attach", CharConv::WToU8(path)});
  if (!to.empty())
    arguments.push_back(CharConv::WToU8(to));
  return arguments;
}

void MailLinux::SendMailImpl(Window& window) {
  const std::vector<std::string> arguments = BuildArguments();
  DesktopProgram::PrepareWindow(&window);
  const int status = DesktopProgram::Run(arguments);
  // The status is -1 when the program could not be started, which is reported here like an exit
  // code.
  if (status != 0)
    ExceptionStream() << L"Failed to hand the mail to the mail program. Error code=" << status
                      << ExceptionEnd;
  // True means that the mail was handed over; whether the user then sends it is not known here.
  FireMailSent(true);
}

} // namespace impl
} // namespace tsr
