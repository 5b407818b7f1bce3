#pragma once

#include <string>

namespace tsr {

enum e_MessageBoxIcon {
  e_MessageBoxIcon_Information = 0,
  e_MessageBoxIcon_Warning = 1,
  e_MessageBoxIcon_Error = 2,
  e_MessageBoxIcon_Question = 3
};
enum e_MessageBoxButtons { e_MessageBoxButtons_Ok = 0 };

// A modal system alert. It is never shown without a display or when the
// environment variable MW_NO_MESSAGE_BOX is on (tests); it is logged instead.
class MessageBox {
public:
  static int Show(const std::wstring& caption, const std::wstring& message, e_MessageBoxIcon icon,
                  e_MessageBoxButtons buttons);
  // MW_NO_MESSAGE_BOX set to a value other than "" and "0": no box, the
  // game's own message boxes included, is shown; they are logged.
  static bool AreSuppressed();
};

} // namespace tsr
