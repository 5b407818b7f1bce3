/*
 * Writes a video mode as width, height and bits per pixel, such as 1280x720x32, and a list of
 * modes with commas between; an empty list gives an empty string.
 */
#include <Tessera/Window/VideoMode.h>

namespace tsr {

std::wstring VideoMode::CreateDisplayString() const {
  return std::to_wstring(m_width) + L"x" + std::to_wstring(m_height) + L"x" + std::to_wstring(m_bitsPerPixel);
}

std::wstring VideoMode::CreateDisplayString(const std::vector<VideoMode>& modes) {
  std::wstring text;
  for (std::size_t i = 0; i < modes.size(); ++i) {
    if (i)
      text += L", ";
    text += modes[i].CreateDisplayString();
  }
  return text;
}

} // namespace tsr
