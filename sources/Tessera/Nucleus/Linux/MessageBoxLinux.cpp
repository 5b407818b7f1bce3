/*
 * Shows a message box through SDL, with an Xlib box as the second try, and writes the message to
 * the log when no box can be shown. Show first asks whether boxes are suppressed or no display is
 * set, then watches for stop signals while a box is up. The caller gets 0 on every path, so the
 * result says nothing about a choice or a failure.
 */
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/MessageBox.h>

#include "Nucleus/Linux/BoxStopSignals.h"
#include "Nucleus/Linux/XlibMessageBox.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>

namespace tsr {

namespace {
bool CanShowMessageBox() {
  if (MessageBox::AreSuppressed())
    return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}
} // namespace

bool MessageBox::AreSuppressed() {
  // Switched off by an empty value or "0", as by none.
  const char* value = std::getenv("MW_NO_MESSAGE_BOX");
  return value && *value && std::strcmp(value, "0") != 0;
}

int MessageBox::Show(const std::wstring& caption, const std::wstring& message, e_MessageBoxIcon icon,
                     e_MessageBoxButtons /*buttons*/) {
  if (!CanShowMessageBox()) {
    LogStream(e_LogRecord_Info) << L"Message box \"" << caption << L"\": " << message;
    return 0;
  }
  Uint32 flags = SDL_MESSAGEBOX_ERROR;
  // Icons not named here keep the error flag set above.
  if (icon == e_MessageBoxIcon_Information || icon == e_MessageBoxIcon_Question)
    flags = SDL_MESSAGEBOX_INFORMATION;
  else if (icon == e_MessageBoxIcon_Warning)
    flags = SDL_MESSAGEBOX_WARNING;
  const std::string title = CharConv::WToU8(caption);
  const std::string text = CharConv::WToU8(message);
  // Has to exist before the first box opens, as both the fallback and the logging below ask it
  // whether a signal came.
  impl::BoxStopSignals stop;
  // SDL returns 0 on success, which skips the Xlib box. After a stop signal the second box is not
  // tried either, so the user does not have to close another one.
  const bool shown =
      SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), nullptr) == 0 ||
      (!stop.Stopped() && std::getenv("DISPLAY") && impl::ShowXlibMessageBox(caption, message));
  if (stop.Stopped())
    LogStream(e_LogRecord_Info) << L"Message box \"" << caption << L"\" ended by signal " << stop.Stopped()
                                << L".";
  else if (!shown)
    LogStream(e_LogRecord_Warning) << L"Message box could not be shown: " << caption << L": " << message;
  return 0;
}

} // namespace tsr
